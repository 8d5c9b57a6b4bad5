#pragma once
// Puts a tyre mesh where its wheel is: steered, spinning and riding the suspension. It sits on the
// tyre's object and follows the wheel late in the frame, after the physics steps have moved it.
// A wheel that is switched off leaves the tyre where it last was (its suspension reads fully
// extended then, which would drop the tyre through a deck it stands on); whoever moves the car
// meanwhile may still roll the tyre on its axle.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/physics/wheel_collider.h"

namespace vehicle {

class WheelVisual : public engine::Component {
 public:
  engine::Ref<engine::WheelCollider> wheel;
  // The mesh's own turn inside the wheel's pose, Euler degrees (a cylinder laid on its side for a
  // tyre whose axle runs along x: 0, 0, 90).
  engine::Vec3 meshRotation = {0, 0, 0};

  void LateUpdate() override;
  // Turns the tyre about its axle as if it rolled `metres` forward (its wheel switched off); the
  // turn is drawn at the frame's end.
  void Roll(float metres);

 private:
  float rolled_ = 0;  // m rolled by hand since the last frame's end
};

}  // namespace vehicle
