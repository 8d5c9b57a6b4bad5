#pragma once
// A trigger volume that stops a walking policeman: his agent is switched off and his animator
// plays the arrival ("val" = 1).
#include "engine/component.h"

namespace game {

class PoliceManReached : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
