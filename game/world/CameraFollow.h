#pragma once
// A smooth follow camera: trails its target from behind and above, catching up the target's
// heading and height at the damping rates, late in the frame.
#include "engine/component.h"

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::GameObjectRef target;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;

  void LateUpdate() override;
};

}  // namespace game
