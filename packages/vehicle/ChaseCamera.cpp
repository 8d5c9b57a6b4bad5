#include "packages/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "packages/vehicle/ChaseView.h"

namespace vehicle {

namespace {
// Shortest signed turn from a to b, degrees.
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
// Share of the way to close in dt at `rate` per second; frame-rate independent.
float Ease(float rate, float dt) {
  return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt);
}
}  // namespace

void ChaseCamera::SetTarget(engine::GameObject* t) {
  target = engine::Ref<engine::GameObject>(t);
}

void ChaseCamera::Snap() {
  Follow(0, true);
}

void ChaseCamera::SetView(const CameraView& v) {
  view_ = v;
  hasView_ = true;
  cut_ = true;
}

void ChaseCamera::ClearView() {
  if (hasView_) cut_ = true;
  hasView_ = false;
}

void ChaseCamera::LateUpdate() {
  // A new target is met at once rather than swept to across the map, and a new view is a cut.
  Follow(engine::Time::deltaTime, cut_ || !(followed_ == target.id()));
  cut_ = false;
}

engine::Vec3 OutOfOwnVehicle(engine::Vec3 p, const engine::GameObject* vehicle,
                             engine::LayerMask layers, float margin) {
  if (!vehicle) return p;
  constexpr float kRoofGap = 0.05f;
  const engine::GameObject* root = vehicle->root();
  constexpr float kAbove = 30;
  const engine::Vec3 from = p + engine::Vec3::up() * kAbove;
  for (const engine::RaycastHit& h : engine::Physics::RaycastAll(
           from, -engine::Vec3::up(), kAbove + margin, engine::Physics::kAllLayers, false)) {
    const engine::GameObject* g = h.gameObject();
    bool own = false;
    for (; g && !own; g = g->parent()) own = g == root;
    // The topmost of its own parts over the camera: stand on top of it, unless a roof or a
    // deck of the world comes first.
    if (own) {
      const float lift = h.point.y + margin - p.y;
      if (lift <= 0) break;
      const Obstacle o = FindObstacle(p, p + engine::Vec3::up() * lift, vehicle, layers);
      p.y += o.hit ? std::max(0.0f, o.distance - kRoofGap) : lift;
      break;
    }
  }
  return p;
}

void ChaseCamera::Follow(float dt, bool snap) {
  engine::GameObject* t = target.get();
  if (!t) return;
  engine::Vec3 at = t->transform.position();
  engine::Vec3 fwd = t->transform.forward();
  float wanted = heading_;
  if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-6f) wanted = std::atan2(fwd.x, fwd.z) * engine::kRad2Deg;
  heading_ = snap ? wanted : heading_ + DeltaAngle(heading_, wanted) * Ease(rotationSmoothing, dt);
  float h = heading_ * engine::kDeg2Rad;
  engine::Vec3 behind = {std::sin(h), 0, std::cos(h)};
  engine::Vec3 right = {behind.z, 0, -behind.x};
  // A view the player picked comes first; then a vehicle that says how it wants to be framed.
  const ChaseView* own = t->GetComponent<ChaseView>();
  CameraView v;
  if (hasView_) {
    v = view_;
  } else if (own) {
    v = {"", own->distance, own->height, own->side, own->lookHeight, own->lookAhead, false};
  } else {
    v = {"", distance, height, 0, lookHeight, 0, false};
  }
  engine::Transform& me = transform();
  if (v.cab) {
    // In the cab it is part of the vehicle: no easing, and it tilts with it. Kept clear of a
    // wall the nose is in, seen from the middle of the body.
    const engine::Vec3 seat = t->transform.TransformPoint({v.side, v.height, -v.distance});
    const engine::Vec3 ahead = t->transform.TransformPoint({v.side, v.lookHeight, v.lookAhead});
    const engine::Vec3 body = at + engine::Vec3::up() * v.lookHeight;
    CameraClearanceRules rules = clearance;
    rules.minDistance = 0;
    rules.risePerMetreIn = 0;
    rules.groundClearance = 0.3f;
    clear_.Reset();
    me.SetPosition(clear_.Resolve(body, seat, t, obstacleLayers, rules, dt));
    me.SetRotation(engine::LookRotation(ahead - seat, t->transform.up()));
    shown_ = place_ = me.position();
    followed_ = target.id();
    return;
  }
  engine::Vec3 place = at - behind * v.distance + engine::Vec3::up() * v.height + right * v.side;
  engine::Vec3 aim = at + engine::Vec3::up() * v.lookHeight + behind * v.lookAhead;
  // Moved by someone else (a script placing it): it eases on from there.
  if (engine::Distance(me.position(), shown_) > 1e-3f) place_ = me.position();
  place_ = snap ? place : engine::Lerp(place_, place, Ease(smoothing, dt));
  if (snap) clear_.Reset();
  // Paused, it holds still.
  if (snap || dt > 0)
    me.SetPosition(OutOfOwnVehicle(clear_.Resolve(aim, place_, t, obstacleLayers, clearance, dt), t,
                                   obstacleLayers, clearance.margin));
  shown_ = me.position();
  me.LookAt(aim);
  followed_ = target.id();
}

HAULER_COMPONENT(ChaseCamera) {
  t.Field("target", &ChaseCamera::target)
      .Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("lookHeight", &ChaseCamera::lookHeight)
      .Field("smoothing", &ChaseCamera::smoothing)
      .Field("rotationSmoothing", &ChaseCamera::rotationSmoothing)
      .Field("obstacleLayers", &ChaseCamera::obstacleLayers)
      .Op("SetTarget", &ChaseCamera::SetTarget)
      .Op("Snap", &ChaseCamera::Snap);
}

}  // namespace vehicle
