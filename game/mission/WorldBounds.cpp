/*
 * Each frame, Update looks for a fallen vehicle, first the level manager's selected truck and then
 * the vehicle being driven, and acts on one at most. Free mode moves it to the closest road point
 * with its motion cleared; other modes pass the fall to the truck's TriggerObject as a crash.
 * Without a level manager nothing is checked.
 */
#include "game/mission/WorldBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/mission/TriggerObject.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game {

namespace {
// Keeps a reset truck off the road's edge.
constexpr float kEdgeMargin = 3;

// Gives back the object itself when it is below the floor, or null when it is missing, inactive or
// exactly at floor height, so the caller can chain the checks.
engine::GameObject* Fallen(engine::GameObject* g, float floor) {
  return g && g->activeInHierarchy() && g->transform.position().y < floor ? g : nullptr;
}
}  // namespace

engine::Vec3 WorldBounds::NearestRoadPoint(engine::Vec3 p) const {
  engine::Vec3 best = p;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& r : roads) {
    if (!r) continue;
    auto* mesh = r->GetComponent<engine::MeshRenderer>();
    if (!mesh) continue;
    const engine::Transform& t = r->transform;
    engine::Vec3 local = t.InverseTransformPoint(p);
    engine::Vec3 half = mesh->size * 0.5f;
    // The margin comes off both sides: a strip 10 wide has half 5 and hx 2, so a local x of 4
    // becomes 2. A strip narrower than 6 gets 0, its middle line; a negative limit would break
    // std::clamp, which needs low <= high.
    float hx = std::max(0.0f, half.x - kEdgeMargin), hz = std::max(0.0f, half.z - kEdgeMargin);
    // The height used is the top face of the box, offset.y + half.y.
    engine::Vec3 onRoad =
        t.TransformPoint({std::clamp(local.x, -hx, hx) + mesh->offset.x, mesh->offset.y + half.y,
                          std::clamp(local.z, -hz, hz) + mesh->offset.z});
    // Measured in plan only, as a fallen vehicle's depth says nothing about which road is nearest.
    float d = engine::Distance({p.x, 0, p.z}, {onRoad.x, 0, onRoad.z});
    // On equal distances the earlier strip in the list stays chosen.
    if (d < bestDistance) {
      bestDistance = d;
      best = onRoad;
    }
  }
  return best;
}

void WorldBounds::PutBackOnRoad(engine::GameObject* vehicle) {
  engine::Vec3 road = NearestRoadPoint(vehicle->transform.position());
  // Only the yaw is kept; dropping pitch and roll sets the vehicle upright.
  float yaw = vehicle->transform.eulerAngles().y;
  vehicle->transform.SetPosition(road + engine::Vec3{0, resetHeight, 0});
  vehicle->transform.SetRotation(engine::FromEuler({0, yaw, 0}));
  if (auto* body = vehicle->GetComponent<engine::Rigidbody>()) {
    // Without this the speed and spin gathered in the fall would carry on after the move.
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  engine::LogInfo("WorldBounds: " + vehicle->name + " fell off the map; put back on the road");
}

void WorldBounds::Update() {
  LevelManger* manager = LevelManger::instance.get();
  if (!manager) return;
  engine::GameObject* truck = manager->selectPlayer.get();
  vehicle::CarController* driven = vehicle::ActivePlayerVehicle::Get();
  engine::GameObject* fallen = Fallen(truck, floorHeight);
  // The driven vehicle can be another than the truck, so it is tested separately.
  if (!fallen && driven) fallen = Fallen(driven->gameObject(), floorHeight);
  if (!fallen) return;
  if (PrefsManager::GetGameMode() == "free") {
    PutBackOnRoad(fallen);
    return;
  }
  // A mission: whatever fell (the truck, a car being loaded, the forklift) crashed the level.
  TriggerObject* trigger = truck ? truck->GetComponent<TriggerObject>() : nullptr;
  if (!trigger) {
    engine::LogWarning(
        "WorldBounds: a vehicle fell off the map but the truck has no TriggerObject");
    return;
  }
  trigger->Crash();
}

HAULER_COMPONENT(WorldBounds) {
  t.Field("floorHeight", &WorldBounds::floorHeight)
      .Field("roads", &WorldBounds::roads)
      .Field("resetHeight", &WorldBounds::resetHeight);
}

}  // namespace game
