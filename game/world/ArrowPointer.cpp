/*
 * Start launches a coroutine that waits and then sets enemy by tag, while every physics step turns
 * the arrow towards enemy; as long as that reference is empty, the arrow keeps its rotation.
 */
#include "game/world/ArrowPointer.h"

#include "engine/engine.h"
#include "engine/registry.h"

namespace game {

void ArrowPointer::Start() {
  StartCoroutine(ShowPointer());
}

engine::Routine ArrowPointer::ShowPointer() {
  co_await engine::WaitForSeconds(2);
  enemy = engine::GameObjectRef(engine::FindWithTag(isInvestigatedLevel ? "Proof" : "Enemy"));
}

void ArrowPointer::FixedUpdate() {
  if (enemy) transform().LookAt(enemy->transform.position());
}

HAULER_COMPONENT(ArrowPointer) {
  t.Field("enemy", &ArrowPointer::enemy)
      .Field("isInvestigatedLevel", &ArrowPointer::isInvestigatedLevel);
}

}  // namespace game
