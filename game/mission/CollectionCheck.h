#pragma once
// Diagnostics only: logs what enters its trigger and what collides with it.
#include "engine/component.h"

namespace game {

class CollectionCheck : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace game
