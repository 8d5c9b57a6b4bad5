#pragma once
// Starts the chase camera's boost pull-back (CameraShake) when the player's vehicle starts a
// nitrous boost; a boost during the pull-back or its return adds nothing.
#include "engine/component.h"

namespace game {

class CameraShake;

class BoostCamera : public engine::Component {
 public:
  engine::Ref<CameraShake> shake;

  void Update() override;

 private:
  bool wasBoosting_ = false;
};

}  // namespace game
