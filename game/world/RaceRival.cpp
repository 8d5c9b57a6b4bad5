/*
 * Gives the vehicle's AiDriver its route once, at start, from the scene's waypoints. If the driver
 * or the path is missing, it logs which one and sets nothing.
 */
#include "game/world/RaceRival.h"

#include <vector>

#include "engine/log.h"
#include "engine/registry.h"
#include "game/world/WaypointsManager.h"
#include "packages/vehicle/AiDriver.h"

namespace game {

void RaceRival::Start() {
  auto* driver = GetComponent<vehicle::AiDriver>();
  WaypointsManager* path = WaypointsManager::instance.get();
  if (!driver || !path) {
    engine::LogWarning("RaceRival on '" + name() +
                       "': " + (driver ? "no waypoint path in the scene" : "no AiDriver") +
                       "; it does not race");
    return;
  }
  std::vector<engine::Vec3> points;
  // Empty waypoint entries are skipped; the others keep their order, which is the order of the
  // route.
  for (const auto& w : path->waypoints)
    if (w) points.push_back(w->transform.position());
  driver->loop = path->loop;
  driver->SetPath(points);
}

HAULER_COMPONENT(RaceRival) {}

}  // namespace game
