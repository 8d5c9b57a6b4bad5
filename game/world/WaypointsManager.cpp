/*
 * Flattens the active objects below the manager into one ordered list; Awake publishes the
 * instance and fills the list, Update refills it.
 */
#include "game/world/WaypointsManager.h"

#include "engine/registry.h"

namespace game {
namespace {

void AppendActive(engine::Transform& t, std::vector<engine::GameObjectRef>& out) {
  for (int i = 0; i < t.childCount(); ++i) {
    engine::Transform* c = t.GetChild(i);
    // Skipping here drops the whole subtree: A holding A1, then B, lists A, A1, B, but only B once
    // A is off.
    if (!c->gameObject()->activeSelf()) continue;
    out.emplace_back(c->gameObject());
    AppendActive(*c, out);
  }
}

}  // namespace

void WaypointsManager::Awake() {
  instance = engine::Ref<WaypointsManager>(this);
  ResetWaypoints();
}

void WaypointsManager::Update() {
  ResetWaypoints();
}

void WaypointsManager::ResetWaypoints() {
  waypoints.clear();
  AppendActive(transform(), waypoints);
}

HAULER_COMPONENT(WaypointsManager) {
  t.Field("loop", &WaypointsManager::loop)
      .Op("ResetWaypoints", &WaypointsManager::ResetWaypoints)
      .Probe("count", [](const WaypointsManager& m) { return int(m.waypoints.size()); });
}

}  // namespace game
