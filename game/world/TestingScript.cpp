/*
 * Start replaces any preset enemy with the tagged object and samples its position once, so later
 * movement isn't followed. Without an enemy or an agent no destination is set.
 */
#include "game/world/TestingScript.h"

#include "engine/engine.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/registry.h"

namespace game {

void TestingScript::Start() {
  enemy = engine::GameObjectRef(engine::FindWithTag("Enemy"));
  auto* agent = GetComponent<engine::NavMeshAgent>();
  if (enemy && agent) agent->SetDestination(enemy->transform.position());
}

HAULER_COMPONENT(TestingScript) {
  t.Field("enemy", &TestingScript::enemy);
}

}  // namespace game
