/*
 * Answers the autopilot's questions about the level from one shared, cached walk of the object
 * tree. Tree() refills the lists when the hierarchy version changes; the lookups then filter those
 * lists by current state, since a cached object may have been switched off or marked for
 * destruction since. Positions for steering are flattened to y = 0, so distances and directions
 * ignore height.
 */
#include "game/autopilot/AutopilotWorld.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/autopilot/AutopilotRoute.h"
#include "game/mission/DrivenVehicle.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game::autopilot {

using engine::Vec3;

Vec3 Flat(Vec3 v) {
  return {v.x, 0, v.z};
}

Vec3 FlatForward(const engine::Transform& t) {
  Vec3 f = Flat(t.forward());
  // A transform facing almost straight up or down has no usable ground direction, so world +Z
  // stands in rather than normalizing a near-zero vector.
  return engine::Length(f) > 1e-4f ? engine::Normalized(f) : Vec3{0, 0, 1};
}

namespace {
// What the autopilot looks up every frame, gathered again only when the tree changes (objects
// or components added, destroyed or moved): walking the whole tree for each question cost most
// of a level's frame. Whether each one is active, not on its way out, is checked at every use.
struct Gathered {
  // Starts at the largest value so that the first call finds a mismatch and gathers.
  uint64_t version = ~uint64_t(0);
  std::vector<engine::GameObject*> parks, finishes;
  std::vector<AutopilotRoute*> routes;
  std::vector<vehicle::CarController*> cars;
};

const Gathered& Tree() {
  static Gathered g;
  uint64_t version = engine::GameObject::hierarchyVersion();
  if (g.version == version) return g;
  g = Gathered{};
  g.version = version;
  engine::Engine::Get().VisitObjects([](engine::GameObject& o) {
    if (o.tag == "park") g.parks.push_back(&o);
    if (o.tag == "Finish") g.finishes.push_back(&o);
    for (auto* r : o.GetComponents<AutopilotRoute>()) g.routes.push_back(r);
    for (auto* c : o.GetComponents<vehicle::CarController>()) g.cars.push_back(c);
  });
  return g;
}

bool Live(const engine::GameObject& o) {
  // A destroy request on a parent counts for its children too, so the whole chain up to the root
  // is checked.
  for (const engine::GameObject* p = &o; p; p = p->parent())
    if (p->destroyRequested()) return false;
  return o.activeInHierarchy();
}
}  // namespace

vehicle::CarController* ActiveCar() {
  vehicle::CarController* active = vehicle::ActivePlayerVehicle::Get();
  if (IsDriven(active)) return active;
  for (auto* c : Tree().cars)
    if (Live(*c->gameObject()) && c->enabled() && IsDriven(c)) return c;
  return nullptr;
}

Vec3 SlotCentre(engine::GameObject& slot) {
  if (auto* box = slot.GetComponent<engine::BoxCollider>())
    return slot.transform.TransformPoint(box->center);
  return slot.transform.position();
}

std::vector<engine::GameObject*> OpenSlots(Vec3 from) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* g : Tree().parks) {
    // The tag is read again because it may have changed since the gather.
    if (g->tag != "park" || !Live(*g)) continue;
    auto* box = g->GetComponent<engine::BoxCollider>();
    if (box && box->enabled() && box->isTrigger) out.push_back(g);
  }
  std::sort(out.begin(), out.end(), [&](engine::GameObject* a, engine::GameObject* b) {
    return engine::Distance(Flat(SlotCentre(*a)), Flat(from)) <
           engine::Distance(Flat(SlotCentre(*b)), Flat(from));
  });
  return out;
}

engine::GameObject* Finish() {
  for (engine::GameObject* g : Tree().finishes)
    if (g->tag == "Finish" && Live(*g)) return g;
  return nullptr;
}

std::vector<Vec3> RoutePoints(float* speed) {
  std::vector<Vec3> out;
  AutopilotRoute* route = nullptr;
  // The first live route wins; without one, `speed` is left untouched, so callers must initialise
  // it.
  for (AutopilotRoute* r : Tree().routes)
    if (Live(*r->gameObject()) && r->enabled()) {
      route = r;
      break;
    }
  if (!route) return out;
  for (auto& w : route->waypoints)
    if (w) out.push_back(Flat(w->transform.position()));
  if (speed) *speed = route->speed;
  return out;
}

Vec3 Pivot(const vehicle::CarController& car) {
  Vec3 front, rear;
  car.Axles(front, rear);
  return Flat(car.rearSteer ? front : rear);
}

float PivotBehind(const vehicle::CarController& car) {
  Vec3 origin = Flat(car.transform().position());
  // Positive when the pivot lies behind the origin: heading +Z, origin at z = 10 and pivot at z =
  // 8.6 give 1.4. DriveToSlot ends its path that far short, which puts the origin over the slot's
  // centre.
  return engine::Dot(origin - Pivot(car), FlatForward(car.transform()));
}

}  // namespace game::autopilot
