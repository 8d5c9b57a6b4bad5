#pragma once
// A relay volume: when the "Enemy" drives in, its navigation agent is sent on to the next
// destination.
#include "engine/component.h"

namespace game {

class WaypointReached : public engine::Component {
 public:
  engine::GameObjectRef nextDestination;
  engine::GameObjectRef enemy;

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
