#pragma once
// Moves its object along a smooth curve through a list of points while the component is enabled
// (scenes keep it disabled until something switches it on).
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace spline {

class SplineController : public engine::Component {
 public:
  // Where the curve passes, in the space of the object's parent (world space for a root), so a
  // path drawn in a prefab moves and turns with it. Two or more.
  std::vector<engine::Vec3> points;
  float speed = 5.0f;        // units per second of game time along the curve
  bool loop = false;         // start again from the first point after the last
  bool orientToPath = true;  // face along the curve while moving

  float distance() const { return distance_; }
  float length() const { return length_; }
  bool finished() const { return finished_; }
  // Point of the curve at `s` units from its start, in the parent's space.
  engine::Vec3 PointAt(float s) const;
  engine::Vec3 WorldPointAt(float s) const;

  void Awake() override;
  void Update() override;

 private:
  void Build();
  engine::Vec3 Curve(int segment, float t) const;
  std::vector<float> table_;  // curve length at each sample
  std::vector<engine::Vec3> samples_;
  float length_ = 0;
  float distance_ = 0;
  bool finished_ = false;
};

}  // namespace spline
