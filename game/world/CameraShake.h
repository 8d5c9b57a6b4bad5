#pragma once
// On the chase camera: each time it is enabled (a nitrous boost) it pulls the camera back for
// 4 s with the boost effects showing, lets it return, and switches itself off 1.5 s later.
#include "engine/component.h"
#include "engine/math.h"

namespace vehicle {
class ChaseCamera;
}

namespace game {

class CameraShake : public engine::Component {
 public:
  engine::GameObjectRef camTransform;  // empty: this object
  float shakeDuration = 0;
  float decreaseFactor = 1;
  engine::Ref<vehicle::ChaseCamera> chaseCamera;
  engine::Vec3 originalPos;
  engine::GameObjectRef nosEffect;
  engine::GameObjectRef airEffect;  // the first child, looked up at each enabling
  bool isOnce = false;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void DisableScript();
};

}  // namespace game
