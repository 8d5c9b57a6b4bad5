#pragma once
// Spins its object about the vertical axis by a curve of time (coins); pitch and roll are
// flattened.
#include "engine/animation_curve.h"
#include "engine/component.h"

namespace game {

class Rotator : public engine::Component {
 public:
  engine::AnimationCurve curve;
  float speed = 0;
  float time = 0;

  void Update() override;
};

}  // namespace game
