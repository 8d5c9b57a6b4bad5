#include "packages/vehicle/ChaseCamera.h"

#include <cmath>

#include "engine/game_object.h"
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

void ChaseCamera::LateUpdate() {
  // A new target is met at once rather than swept to across the map.
  Follow(engine::Time::deltaTime, !(followed_ == target.id()));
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
  // A vehicle that says how it wants to be framed gets its own view.
  const ChaseView* view = t->GetComponent<ChaseView>();
  float back = view ? view->distance : distance;
  float up = view ? view->height : height;
  float look = view ? view->lookHeight : lookHeight;
  engine::Vec3 place = at - behind * back + engine::Vec3::up() * up;
  engine::Vec3 aim = at + engine::Vec3::up() * look;
  if (view) {
    place += right * view->side;
    aim += behind * view->lookAhead;
  }
  engine::Transform& me = transform();
  // Moved by someone else (a script placing it): it eases on from there.
  if (engine::Distance(me.position(), shown_) > 1e-3f) place_ = me.position();
  place_ = snap ? place : engine::Lerp(place_, place, Ease(smoothing, dt));
  if (snap) clear_.Reset();
  // Paused, it holds still.
  if (snap || dt > 0) me.SetPosition(clear_.Resolve(aim, place_, t, obstacleLayers, clearance, dt));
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
