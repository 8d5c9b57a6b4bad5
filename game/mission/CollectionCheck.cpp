/*
 * Writes one debug line per trigger entry or collision and changes nothing in the scene.
 */
#include "game/mission/CollectionCheck.h"

#include "engine/log.h"
#include "engine/physics/collision.h"
#include "engine/registry.h"

namespace game {

void CollectionCheck::OnTriggerEnter(engine::Collider&) {
  engine::LogDebug("Trigger Other Object");
}

void CollectionCheck::OnCollisionEnter(const engine::Collision& collision) {
  // A collision may carry no object, and its name must not be read then.
  std::string other = collision.gameObject ? collision.gameObject->name : "null";
  engine::LogDebug("Collision Other Object " + other);
}

HAULER_COMPONENT(CollectionCheck) {}

}  // namespace game
