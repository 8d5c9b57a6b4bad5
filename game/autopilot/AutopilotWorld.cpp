/*
 * Turns scene objects into the vehicles, slots and points that the pilots plan with. Positions and
 * directions used for planning are flattened to the ground plane, so height does not affect
 * distances or steering. Nothing is cached: each call searches the scene again and sees its
 * current state.
 */
#include "game/autopilot/AutopilotWorld.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/autopilot/AutopilotRoute.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game::autopilot {

using engine::Vec3;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

Vec3 FlatForward(const engine::Transform& t) {
  Vec3 f = Flat(t.forward());
  // A transform pointing straight up or down has no ground direction; +z stands in, which avoids
  // normalizing a near-zero vector.
  return engine::Length(f) > 1e-4f ? engine::Normalized(f) : Vec3{0, 0, 1};
}

namespace {
bool Drivable(vehicle::CarController* c) {
  if (!c || !c->isActiveAndEnabled() || !c->playerControlled) return false;
  engine::Rigidbody* rb = c->rigidbody();
  return rb && rb->isActiveAndEnabled() && !rb->isKinematic;
}
}  // namespace

vehicle::CarController* ActiveCar() {
  vehicle::CarController* active = vehicle::ActivePlayerVehicle::Get();
  if (Drivable(active)) return active;
  // The active vehicle can be unset or not drivable, so the first drivable one in the scene is
  // taken instead.
  for (auto* c : engine::Engine::Get().FindObjectsOfType<vehicle::CarController>())
    if (Drivable(c)) return c;
  return nullptr;
}

Vec3 SlotCentre(engine::GameObject& slot) {
  if (auto* box = slot.GetComponent<engine::BoxCollider>())
    return slot.transform.TransformPoint(box->center);
  return slot.transform.position();
}

std::vector<engine::GameObject*> OpenSlots(Vec3 from) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* g : engine::Engine::Get().FindGameObjectsWithTag("park")) {
    if (!g->activeInHierarchy()) continue;
    auto* box = g->GetComponent<engine::BoxCollider>();
    // A slot with its collider switched off no longer counts as open.
    if (box && box->enabled() && box->isTrigger) out.push_back(g);
  }
  std::sort(out.begin(), out.end(), [&](engine::GameObject* a, engine::GameObject* b) {
    // Flat distance lets a slot on the trailer deck compete equally with one on the ground.
    return engine::Distance(Flat(SlotCentre(*a)), Flat(from)) <
           engine::Distance(Flat(SlotCentre(*b)), Flat(from));
  });
  return out;
}

engine::GameObject* Finish() {
  for (engine::GameObject* g : engine::Engine::Get().FindGameObjectsWithTag("Finish"))
    if (g->activeInHierarchy()) return g;
  return nullptr;
}

std::vector<Vec3> RoutePoints(float* speed) {
  std::vector<Vec3> out;
  auto* route = engine::Engine::Get().FindObjectOfType<AutopilotRoute>();
  if (!route) return out;
  // Empty waypoint entries are skipped. Without a route, speed is left untouched, so the caller
  // must set it beforehand.
  for (auto& w : route->waypoints)
    if (w) out.push_back(Flat(w->transform.position()));
  if (speed) *speed = route->speed;
  return out;
}

Vec3 Pivot(const vehicle::CarController& car) {
  Vec3 front, rear;
  car.Axles(front, rear);
  // With rear steering the front axle is the one that keeps its line, so it becomes the reference.
  return Flat(car.rearSteer ? front : rear);
}

float PivotBehind(const vehicle::CarController& car) {
  Vec3 origin = Flat(car.transform().position());
  // Positive when the pivot lies behind the origin, negative when it lies ahead, as a front axle
  // may.
  return engine::Dot(origin - Pivot(car), FlatForward(car.transform()));
}

}  // namespace game::autopilot
