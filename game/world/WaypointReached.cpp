/*
 * Sends the navigation agent of the object found at Start to wherever the next destination stands
 * when a collider tagged "Enemy" enters.
 */
#include "game/world/WaypointReached.h"

#include "engine/engine.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"

namespace game {

void WaypointReached::Start() {
  // The lookup result replaces whatever the registered field held before; when it is empty, the
  // trigger does nothing.
  enemy = engine::GameObjectRef(engine::FindWithTag("Enemy"));
}

void WaypointReached::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->CompareTag("Enemy") || !enemy || !nextDestination) return;
  // The stored enemy is steered, whichever "Enemy" collider came in.
  if (auto* agent = enemy->GetComponent<engine::NavMeshAgent>())
    agent->SetDestination(nextDestination->transform.position());
}

HAULER_COMPONENT(WaypointReached) {
  t.Field("nextDestination", &WaypointReached::nextDestination)
      .Field("enemy", &WaypointReached::enemy);
}

}  // namespace game
