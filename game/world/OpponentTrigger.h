#pragma once
// On an opponent vehicle: the finish line stops it once (its driving and its timer), and the
// nitrous pick-ups it drives through light its boost effects.
#include "engine/component.h"

namespace game {

class OpponentTrigger : public engine::Component {
 public:
  engine::GameObjectRef blueNos;
  engine::GameObjectRef yellowNos;
  bool IsOnce = true;

  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
