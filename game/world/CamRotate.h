#pragma once
// A turntable: the pivot `target` spins slowly, or follows a horizontal drag of the primary
// pointer, and the camera rig `camObj` turns smoothly after it.
#include "engine/component.h"

namespace game {

class CamRotate : public engine::Component {
 public:
  engine::GameObjectRef camObj;
  engine::GameObjectRef target;
  float speed = 10;
  engine::Vec3 prevPos;

  void Update() override;
};

}  // namespace game
