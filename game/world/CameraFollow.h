#pragma once
// A smooth follow camera: trails its target from behind and above, catching up the target's
// heading and height at the damping rates, late in the frame, keeping out of hills, walls and
// buildings on the way (CameraClearance).
#include "engine/component.h"
#include "packages/vehicle/CameraClearance.h"

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::GameObjectRef target;
  float distance = 10;
  float height = 5;
  float heightDamping = 2;
  float rotationDamping = 3;
  // What keeps it out: the followed object and whatever physics moves never do.
  engine::LayerMask obstacleLayers = engine::Physics::kDefaultRaycastLayers;
  vehicle::CameraClearanceRules clearance;

  void LateUpdate() override;

 private:
  vehicle::CameraClearance clear_;
  bool placed_ = false;
  engine::Vec3 shown_;  // where it last put itself
  float height_ = 0;    // the height it eased to, before keeping clear
};

}  // namespace game
