/*
 * Start looks the target up by tag and each physics step faces it; with no target the arrow keeps
 * its rotation.
 */
#include "game/world/ArrowThiefPointer.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace game {

void ArrowThiefPointer::Start() {
  enemy = engine::GameObjectRef(engine::FindWithTag("Enemy"));
}

void ArrowThiefPointer::FixedUpdate() {
  if (enemy) transform().LookAt(enemy->transform.position());
}

HAULER_COMPONENT(ArrowThiefPointer) {
  t.Field("enemy", &ArrowThiefPointer::enemy);
}

}  // namespace game
