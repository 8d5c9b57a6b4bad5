/*
 * Shows what the wheels and body do to the world: tyre marks, particles thrown from loose ground,
 * a boost flame and a puff on impact. Awake gathers the vehicle's own wheels, then LateUpdate
 * takes each one's ground contact and lays or lifts its mark before emitting particles for the
 * surface under it. Collisions are handled on their own, outside that pass.
 */
#include "packages/vehicle/WheelEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace vehicle {

namespace {
// Ground that stays put: a static collider or a kinematic one. A dynamic body under a wheel
// (the trailer's deck) moves, so marks and dust laid on it would hang in the air.
bool StillGround(const engine::WheelHit& hit) {
  // Without a collider nothing shows that the ground stays put, so it counts as moving. A collider
  // with no rigidbody is static and passes.
  if (!hit.collider) return false;
  engine::Rigidbody* rb = hit.collider->attachedRigidbody();
  return !rb || rb->isKinematic;
}
}  // namespace

int WheelEffects::ImpactParticles(float closingSpeed) const {
  if (!(closingSpeed > impactFrom)) return 0;
  float share =
      engine::Clamp01((closingSpeed - impactFrom) / std::max(impactFull - impactFrom, 0.1f));
  // Any hit above the threshold shows at least one particle, even when its share rounds to none.
  // With limits 2 and 12 and a most of 20, 7 m/s gives 10.
  return std::max(1, int(std::lround(share * float(std::max(impactMost, 0)))));
}

// Pairs the two lists by index; entries beyond the shorter one are ignored, and the first matching
// kind wins. Null means this ground throws nothing.
engine::ParticleSystem* WheelEffects::SurfaceEffect(const std::string& kind) const {
  if (kind.empty()) return nullptr;
  for (size_t i = 0; i < surfaces.size() && i < surfaceEffects.size(); ++i)
    if (surfaces[i] == kind) return surfaceEffects[i].get();
  return nullptr;
}

void WheelEffects::Awake() {
  // Must be settled before the wheels are gathered, because the loop compares each wheel's
  // controller with it.
  if (!car) car = gameObject()->GetComponent<CarController>();
  // Only this vehicle's own wheels: a car carried below it has its own.
  for (engine::WheelCollider* w :
       gameObject()->GetComponentsInChildren<engine::WheelCollider>(true))
    if (w->gameObject()->GetComponentInParent<CarController>() == car.get())
      wheels_.push_back({engine::Ref<engine::WheelCollider>(w), 0});
}

void WheelEffects::LateUpdate() {
  CarController* c = car.get();
  const float dt = engine::Time::deltaTime;
  // With no time passing, marks, flame and owed particles stay as they are.
  if (!c || dt <= 0) return;

  if (engine::ParticleSystem* flame = nitrousFlame.get()) {
    if (c->boosting() && !flame->isPlaying())
      flame->Play();
    else if (!c->boosting() && flame->playing)
      flame->Stop();
  }

  engine::GroundMarks* gm = marks.get();
  const DriveInput& in = c->input();
  const float speed = std::fabs(c->forwardSpeed());
  // Judged from pedal and speed, not from wheel rotation. Forward only, since in reverse the brake
  // pedal drives the car.
  const bool locked = c->isActiveAndEnabled() && in.brake >= markBrake && speed > markSpeed &&
                      c->forwardSpeed() > 0;
  // The index doubles as the wheel's track number in the marks, so the order of wheels_ must not
  // change while running.
  for (size_t i = 0; i < wheels_.size(); ++i) {
    Wheel& w = wheels_[i];
    engine::WheelCollider* wc = w.collider.get();
    engine::WheelHit hit;
    // The order matters: hit is filled by GetGroundHit before StillGround reads it.
    const bool down = wc && wc->isActiveAndEnabled() && wc->GetGroundHit(hit) && StillGround(hit);
    if (!down) {
      if (gm) gm->Lift(int(i));
      continue;
    }
    const float slip = std::hypot(hit.sidewaysSlip, hit.forwardSlip);
    if (gm) {
      if (slip >= markSlip || locked) {
        // Sliding marks start at half strength and are full at one and a half times markSlip: with
        // 0.4, a slip of 0.5 gives 0.75.
        float strength = locked ? 1.0f : engine::Clamp01(0.5f + (slip - markSlip) / markSlip);
        gm->Lay(int(i), hit.point, hit.normal, hit.forwardDir, strength);
      } else {
        gm->Lift(int(i));
      }
    }
    // Each wheel throws what its own ground is made of: snow off the verge, nothing off the road.
    engine::ParticleSystem* thrown = hit.surface ? SurfaceEffect(hit.surface->kind) : nullptr;
    if (!thrown) continue;
    // Faster wheels throw more; a sliding one throws as if it went its slip faster.
    const float ground = std::max(speed, slip * 2);
    // A car at 2 m/s with a wheel slipping at 3 counts as 6 here.
    float share = engine::Clamp01((ground - throwFrom) / std::max(throwFull - throwFrom, 0.1f));
    // Fractions carry over so that the rate doesn't depend on frame length. At share 0.5, perWheel
    // 30 and 0.02 s, each frame owes 0.3; the fourth reaches 1.2, emits one and keeps 0.2.
    w.owed += share * perWheel * dt;
    int n = int(w.owed);
    w.owed -= float(n);
    if (n > 0) thrown->EmitAt(hit.point + hit.normal * 0.1f, {}, n);
  }
}

void WheelEffects::OnCollisionEnter(const engine::Collision& hit) {
  engine::ParticleSystem* puff = impactPuff.get();
  if (!puff) return;
  const engine::Vec3 v = hit.relativeVelocity;
  int n = ImpactParticles(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
  if (n <= 0) return;
  // A collision reported without contact points puffs at the vehicle's own position.
  engine::Vec3 at = hit.contactCount > 0 ? hit.contacts[0].point : transform().position();
  puff->EmitAt(at, {}, n);
}

HAULER_COMPONENT(WheelEffects) {
  t.Field("car", &WheelEffects::car)
      .Field("surfaces", &WheelEffects::surfaces)
      .Field("surfaceEffects", &WheelEffects::surfaceEffects)
      .Field("throwFrom", &WheelEffects::throwFrom)
      .Field("throwFull", &WheelEffects::throwFull)
      .Field("perWheel", &WheelEffects::perWheel)
      .Field("marks", &WheelEffects::marks)
      .Field("markSlip", &WheelEffects::markSlip)
      .Field("markBrake", &WheelEffects::markBrake)
      .Field("markSpeed", &WheelEffects::markSpeed)
      .Field("nitrousFlame", &WheelEffects::nitrousFlame)
      .Field("impactPuff", &WheelEffects::impactPuff)
      .Field("impactFrom", &WheelEffects::impactFrom)
      .Field("impactFull", &WheelEffects::impactFull)
      .Field("impactMost", &WheelEffects::impactMost);
}

}  // namespace vehicle
