/*
 * Start finds the camera rig by tag, and the trigger callback gives the rig's NavMeshAgent its
 * next destination or, at the last point, deactivates the rig.
 */
#include "game/world/CamWayPointController.h"

#include "engine/engine.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/registry.h"

namespace game {

void CamWayPointController::Start() {
  cinematicCam = engine::GameObjectRef(engine::FindWithTag("CinematicCam"));
}

void CamWayPointController::OnTriggerEnter(engine::Collider& other) {
  // The tag is tested on the object that owns the collider, while the orders go to the rig found
  // in Start.
  if (!other.gameObject()->CompareTag("CinematicCam") || !cinematicCam) return;
  if (isLastDestination) {
    cinematicCam->SetActive(false);
    return;
  }
  // With no next point the agent's destination is left as it was.
  if (!nextDestinationPoint) return;
  if (auto* agent = cinematicCam->GetComponent<engine::NavMeshAgent>())
    agent->SetDestination(nextDestinationPoint->transform.position());
}

HAULER_COMPONENT(CamWayPointController) {
  t.Field("cinematicCam", &CamWayPointController::cinematicCam)
      .Field("nextDestinationPoint", &CamWayPointController::nextDestinationPoint)
      .Field("isLastDestination", &CamWayPointController::isLastDestination);
}

}  // namespace game
