/*
 * Works on the object that enters, not on its own: contacts without the "Police" tag are ignored,
 * and agent and animator are handled separately, so either may be missing.
 */
#include "game/world/PoliceManReached.h"

#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"

namespace game {

void PoliceManReached::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* g = other.gameObject();
  if (!g->CompareTag("Police")) return;
  if (auto* agent = g->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
  if (auto* anim = g->GetComponent<engine::Animator>()) anim->SetInteger("val", 1);
}

HAULER_COMPONENT(PoliceManReached) {}

}  // namespace game
