#include "packages/vehicle/AiDriver.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "packages/vehicle/ActivePlayerVehicle.h"
#include "packages/vehicle/WheelVisual.h"

namespace vehicle {
namespace {

constexpr float kGlideMargin = 15;  // m beyond the radius before a car starts to glide
constexpr float kGroundProbe = 2;   // m above the car's origin its ground ray starts
// s between ground rays: a ray brings the physics world up to date first, which costs more than
// the glide itself; roads change height slowly.
constexpr float kProbeEvery = 1.0f;
constexpr float kClimbRate = 2;  // m/s the glide follows the ground up or down at

}  // namespace

CarController* AiDriver::Car() const {
  if (car) return car.get();
  return gameObject()->GetComponentInParent<CarController>();
}

void AiDriver::SetPath(const std::vector<engine::Vec3>& points) {
  driver_.SetPath(points);
}

void AiDriver::Start() {
  // A path given through SetPath before Start wins over the waypoints.
  if (!driver_.path().empty() || waypoints.empty()) return;
  std::vector<engine::Vec3> points;
  // Positions are copied once and empty references skipped, so moving a waypoint later does not
  // bend the path.
  for (auto& w : waypoints)
    if (w) points.push_back(w->transform.position());
  driver_.SetPath(points);
}

void AiDriver::FixedUpdate() {
  CarController* c = Car();
  if (!c) return;
  DriverSettings& s = driver_.settings;
  s.targetSpeed = targetSpeed;
  s.cornerAccel = cornerAccel;
  s.brakeAccel = brakeAccel;
  s.loop = loop;
  s.reverse = reverse;
  if (pendingSpeed_ >= 0) {
    // Dynamic again since the last step: it drives on at the speed it glided at.
    if (engine::Rigidbody* rb = c->rigidbody())
      rb->SetVelocity(c->transform().forward() * pendingSpeed_);
    pendingSpeed_ = -1;
  }
  const bool glide = ShouldGlide(*c);
  if (glide && !gliding_) StartGlide(*c);
  if (!glide && gliding_) StopGlide(*c);
  if (gliding_) {
    Glide(*c, engine::Time::fixedDeltaTime);
    return;
  }
  if (!driving) {
    c->SetInput({.brake = c->forwardSpeed() > 1.1f ? 1.0f : 0.0f, .handbrake = true});
    return;
  }
  c->SetInput(driver_.Step(*c));
}

bool AiDriver::ShouldGlide(CarController& car) const {
  if (fullPhysicsRadius <= 0 || !driving || reverse || !car.isActiveAndEnabled()) return false;
  if (driver_.arrived() && !loop) return false;
  engine::Rigidbody* rb = car.rigidbody();
  // A body someone froze or switched off stays as they left it.
  if (!rb || (!gliding_ && (rb->isKinematic || !rb->enabled()))) return false;
  CarController* player = ActivePlayerVehicle::Get();
  if (!player || player == &car) return false;
  engine::Vec3 d = player->transform().position() - car.transform().position();
  d.y = 0;
  const float far = engine::Length(d);
  return gliding_ ? far >= fullPhysicsRadius : far > fullPhysicsRadius + kGlideMargin;
}

namespace {

// The ground under `car`'s origin: what its body would stand on (other cars on its layer left
// out); false over nothing.
bool GroundUnder(const CarController& car, float& groundY) {
  const int layer = car.gameObject()->layer;
  int mask = engine::Physics::GetLayerCollisionMask(layer);
  if (layer >= 0 && layer < 32) mask &= ~int(1u << layer);
  engine::RaycastHit hit;
  const engine::Vec3 from = car.transform().position() + engine::Vec3{0, kGroundProbe, 0};
  if (!engine::Physics::Raycast(from, {0, -1, 0}, &hit, kGroundProbe * 3, mask)) return false;
  groundY = hit.point.y;
  return true;
}

}  // namespace

void AiDriver::StartGlide(CarController& car) {
  gliding_ = true;
  glideSpeed_ = std::max(car.forwardSpeed(), 0.0f);
  engine::Vec3 front, rear;
  car.Axles(front, rear);
  wheelbase_ = std::max(engine::Distance(front, rear), 0.5f);
  rideHeight_ = GroundUnder(car, groundY_) ? car.transform().position().y - groundY_ : -1;
  sinceProbe_ = 0;
  parked_.clear();
  engine::Rigidbody* rb = car.rigidbody();
  for (auto* c : car.gameObject()->GetComponentsInChildren<engine::Collider>())
    if (c->enabled() && c->attachedRigidbody() == rb) parked_.emplace_back(c);
  parked_.emplace_back(rb);
  for (auto& c : parked_) c->SetEnabled(false);
  tyres_.clear();
  for (WheelVisual* tyre : car.gameObject()->GetComponentsInChildren<WheelVisual>())
    tyres_.emplace_back(tyre);
  car.SetMovedVelocity(car.transform().forward() * glideSpeed_);
  pendingSpeed_ = -1;
}

void AiDriver::StopGlide(CarController& car) {
  gliding_ = false;
  for (auto& c : parked_)
    if (c) c->SetEnabled(true);
  parked_.clear();
  tyres_.clear();
  car.SetMovedVelocity(std::nullopt);
  pendingSpeed_ = glideSpeed_;
}

void AiDriver::Glide(CarController& car, float dt) {
  engine::Transform& t = car.transform();
  const float wheelbase = wheelbase_;
  const float lock = std::max(car.SteerLockAt(glideSpeed_ * 3.6f), 1.0f);
  const float minRadius = wheelbase / std::tan(lock * engine::kDeg2Rad);
  engine::Vec3 pos = t.position();
  PathDriver::Glide g = driver_.GlideStep(pos, t.forward(), glideSpeed_, dt, glideAccel, minRadius);
  glideSpeed_ = g.speed;
  float y = pos.y;
  if (rideHeight_ >= 0) {
    sinceProbe_ += dt;
    if (sinceProbe_ >= kProbeEvery) {
      sinceProbe_ = 0;
      GroundUnder(car, groundY_);  // over nothing it keeps to the last ground seen
    }
    y = engine::MoveTowards(y, groundY_ + rideHeight_, kClimbRate * dt);
  }
  t.SetPosition({g.position.x, y, g.position.z});
  t.SetRotation(engine::FromEuler({0, std::atan2(g.heading.x, g.heading.z) * engine::kRad2Deg, 0}));
  car.SetMovedVelocity(g.heading * glideSpeed_);
  // The wheels are off the physics, so the tyres would stand still under a moving car.
  for (auto& tyre : tyres_)
    if (tyre) tyre->Roll(glideSpeed_ * dt);
}

// A driver taken off the car leaves it braking, not running on.
void AiDriver::OnDisable() {
  CarController* c = Car();
  if (!c) return;
  if (gliding_) StopGlide(*c);
  c->SetInput({.handbrake = true});
}

HAULER_COMPONENT(AiDriver) {
  t.Field("car", &AiDriver::car)
      .Field("waypoints", &AiDriver::waypoints)
      .Field("targetSpeed", &AiDriver::targetSpeed)
      .Field("cornerAccel", &AiDriver::cornerAccel)
      .Field("brakeAccel", &AiDriver::brakeAccel)
      .Field("loop", &AiDriver::loop)
      .Field("reverse", &AiDriver::reverse)
      .Field("driving", &AiDriver::driving)
      .Field("fullPhysicsRadius", &AiDriver::fullPhysicsRadius)
      .Field("glideAccel", &AiDriver::glideAccel)
      .Probe("gliding", [](const AiDriver& d) { return d.gliding(); })
      .Probe("arrived", [](const AiDriver& d) { return d.arrived(); })
      .Probe("plannedSpeed", [](const AiDriver& d) { return d.driver().plannedSpeed(); })
      .Op("SetTargetSpeed", &AiDriver::SetTargetSpeed)
      .Op("StartDriving", &AiDriver::StartDriving)
      .Op("StopDriving", &AiDriver::StopDriving);
}

}  // namespace vehicle
