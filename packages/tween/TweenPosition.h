#pragma once
// A position tween: moves its object's local position along a path of points over `duration`
// seconds. Played forward it runs towards the last point, played backward towards the first.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace tween {

class TweenPosition : public engine::Component {
 public:
  std::vector<engine::Vec3> path;  // local positions, first to last (two or more)
  float duration = 1.0f;           // seconds from one end to the other
  float factor = 0.0f;             // where the object starts along the path, 0..1
  bool ignoreTimeScale = false;    // count unscaled frame time

  void PlayForward();
  void PlayReverse();
  // Jumps to a point of the path at once (0 = first point, 1 = last) and stops.
  void SetFactor(float value);

  bool playing() const { return direction_ != 0; }
  int direction() const { return direction_; }
  // The local position at `t` (0..1) along the path, spaced by length.
  engine::Vec3 Sample(float t) const;

  void Awake() override;
  void Update() override;

 private:
  void Apply();
  int direction_ = 0;  // +1 forward, -1 backward, 0 resting
};

}  // namespace tween
