#pragma once
// The records a level's objective chain is made of. Scene files fill them under
// ObjectiveHandler.AllObjectives: [ { "All": [ { "type": 0, "AsociatedObjects": [ ... ] } ] } ].
#include <vector>

#include "engine/game_object.h"

namespace game {

// Carried with each objective; no step of the chain depends on it.
enum class ObjectiveTypes { Secure = 0, Kill = 1, Rescue = 2 };

struct AssociatedObject {
  bool DisableOnNext = false;  // put away once the chain moves past this objective
  engine::GameObjectRef AObject;
};

// Entry 0 of AsociatedObjects is the target marker (slot or goal, with a box collider); entry 1
// the vehicle the player takes over (controller and rigid body); 2 and 3 further cars or cargo.
struct Objective {
  ObjectiveTypes type = ObjectiveTypes::Secure;
  std::vector<AssociatedObject> AsociatedObjects;
};

// One level's chain, first objective first.
struct Level {
  std::vector<Objective> All;
};

}  // namespace game
