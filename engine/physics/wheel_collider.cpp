// Wheels: suspension ray, spring and damper, and tyre friction, applied as impulses to the body
// just before each Bullet step. Each wheel's impulses are worked out against the body's velocity
// after the wheels before it, which settles like one pass of a contact solver and keeps a car
// standing still on a slope without creeping.
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/registry.h"

namespace engine {

namespace {

// Mass the body shows to an impulse along `dir` at `rel` from its centre of mass.
float EffectiveMass(const btRigidBody* b, const btVector3& rel, const btVector3& dir) {
  btVector3 rd = rel.cross(dir);
  float k = b->getInvMass() + rd.dot(b->getInvInertiaTensorWorld() * rd);
  return k > 1e-9f ? 1.0f / k : 0.0f;
}

}  // namespace

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  const Transform& t = transform();
  Quat body = t.parent() ? t.parent()->rotation() : t.rotation();
  Vec3 up = body * Vec3::up();
  Vec3 attach = t.TransformPoint(center);
  position = attach - up * (suspensionDistance - compression_);
  rotation = body * FromEuler({spinDegrees_, steerAngle, 0});
}

void WheelCollider::OnDisable() {
  Collider::OnDisable();
  grounded_ = false;
  compression_ = 0;
  rpm_ = 0;
}

namespace {

// One grounded wheel for this step.
struct Contact {
  WheelCollider* wheel;
  btRigidBody* ground;  // the body under the wheel, if any: speeds are taken against it
  bool push;            // the body under the wheel is dynamic and takes the reaction
  btVector3 point, rel, at, fwd, side;
  float mLong, mLat;
  float drive, brakeMax, maxLong, maxLat;
  float brake = 0, appliedLong = 0, appliedLat = 0;
};

btVector3 PointVelocity(const btRigidBody* body, const Contact& c, const btVector3& rel) {
  btVector3 v = body->getVelocityInLocalPoint(rel);
  if (c.ground)
    v -= c.ground->getVelocityInLocalPoint(c.point - c.ground->getCenterOfMassPosition());
  return v;
}

void PushGround(const Contact& c, const btVector3& impulse) {
  if (c.push) c.ground->applyImpulse(-impulse, c.point - c.ground->getCenterOfMassPosition());
}

}  // namespace

// Suspension first, all wheels from the same state so none is favoured; then the tyres as a few
// sweeps of a small impulse solver, alternating direction, so left and right wheels come out
// even and a car runs straight.
void PhysicsWorld::SimulateWheels(BodyRec* b, float dt) {
  constexpr int kSweeps = 4;
  btRigidBody* body = b->body.get();
  // A sleeping car stays parked, its wheels as they were, until a wheel is driven.
  if (!body->isActive()) {
    bool driven = false;
    for (ShapeRec* s : b->wheels) driven = driven || s->wheel->motorTorque != 0;
    if (!driven) return;
    body->activate(true);
  }
  const btTransform& frame = body->getWorldTransform();
  const btMatrix3x3& basis = frame.getBasis();
  btVector3 up = basis.getColumn(1);
  btVector3 forward = basis.getColumn(2);
  btVector3 com = frame.getOrigin();
  LayerMask mask(int(CollisionMask(b->layer)));

  struct Hit {
    WheelCollider* wheel;
    RaycastHit hit;
    float compression;
  };
  Hit hits[16];
  int grounded = 0;
  for (ShapeRec* s : b->wheels) {
    WheelCollider* w = s->wheel;
    float travel = std::max(w->suspensionDistance, 0.0f);
    float radius = std::max(w->radius, 0.01f);
    float reach = travel + radius;
    Vec3 attach = w->transform().TransformPoint(w->center);
    RaycastHit hit;
    if (grounded == 16 || !Raycast(attach, FromBt(-up), reach, mask, false, body, &hit)) {
      w->grounded_ = false;
      w->compression_ = 0;
      w->spinDegrees_ = std::fmod(w->spinDegrees_ + w->rpm_ * 6.0f * dt, 360.0f);
      continue;
    }
    hits[grounded++] = {w, hit, std::clamp(reach - hit.distance, 0.0f, travel)};
  }
  if (grounded == 0) return;

  Contact contacts[16];
  btVector3 lifts[16];
  for (int i = 0; i < grounded; ++i) {
    WheelCollider* w = hits[i].wheel;
    const RaycastHit& hit = hits[i].hit;
    float radius = std::max(w->radius, 0.01f);
    Contact& c = contacts[i];
    c.wheel = w;
    BodyRec* under = hit.rigidbody ? hit.rigidbody->rec_ : nullptr;
    c.ground = under && under->inWorld ? under->body.get() : nullptr;
    c.push = c.ground && !under->kinematic;
    btVector3 n = ToBt(hit.normal);
    c.point = ToBt(hit.point);
    c.rel = c.point - com;
    // Tyre axes on the ground plane: steered forward, and sideways to the right.
    btVector3 fwd = forward.rotate(up, w->steerAngle * kDeg2Rad);
    fwd = fwd - n * fwd.dot(n);
    if (fwd.length2() < 1e-8f) fwd = forward;
    c.fwd = fwd.normalized();
    c.side = n.cross(c.fwd).normalized();
    btVector3 v = PointVelocity(body, c, c.rel);
    // Spring on the compression, damper on the speed the wheel closes on the ground. The damper
    // never does more than stop its share of that speed, which keeps light cars from jittering.
    float closing = -v.dot(n);
    float stop = EffectiveMass(body, c.rel, n) * std::fabs(closing) / float(grounded);
    float damp = std::clamp(w->damper * closing * dt, -stop, stop);
    float lift = std::max(0.0f, w->spring * hits[i].compression * dt + damp);
    float load = lift / dt;
    lifts[i] = n * lift;

    float vLong = v.dot(c.fwd);
    w->grounded_ = true;
    w->compression_ = hits[i].compression;
    w->rpm_ = vLong / (2 * kPi * radius) * 60.0f;
    w->spinDegrees_ = std::fmod(w->spinDegrees_ + vLong / radius * kRad2Deg * dt, 360.0f);
    const Surface* ground = hit.collider ? hit.collider->surface.get() : nullptr;
    w->hit_ = {hit.point, hit.normal,    FromBt(c.fwd), FromBt(c.side), load,
               0,         v.dot(c.side), hit.collider,  ground};
    // The ground's share of the tyre's friction, and what it takes to roll over it.
    float groundGrip = ground ? std::max(ground->grip, 0.0f) : 1.0f;
    float rolling = ground ? std::max(ground->rollingResistance, 0.0f) : kDefaultRollingResistance;

    // Tyre forces act between the ground and the centre of mass height, by rollInfluence.
    c.at = c.rel - up * (c.rel.dot(up) * (1.0f - std::clamp(w->rollInfluence, 0.0f, 1.0f)));
    c.mLong = EffectiveMass(body, c.at, c.fwd);
    c.mLat = EffectiveMass(body, c.at, c.side);
    c.drive = w->motorTorque / radius * dt;
    c.brakeMax = std::max(0.0f, w->brakeTorque) / radius * dt + rolling * load * dt;
    c.maxLong = std::max(0.0f, w->forwardFriction) * groundGrip * load * dt;
    c.maxLat = std::max(0.0f, w->sidewaysFriction) * groundGrip * load * dt;
  }
  if (b->kinematic) return;

  for (int i = 0; i < grounded; ++i) {
    body->applyImpulse(lifts[i], contacts[i].rel);
    PushGround(contacts[i], lifts[i]);
  }

  for (int sweep = 0; sweep < kSweeps; ++sweep)
    for (int k = 0; k < grounded; ++k) {
      Contact& c = contacts[sweep % 2 == 0 ? k : grounded - 1 - k];
      btVector3 v = PointVelocity(body, c, c.at);
      // Accumulated impulses, clamped as totals: the brakes hold up to their torque, the tyre
      // passes on what its friction ellipse allows under this load.
      c.brake = std::clamp(c.brake - v.dot(c.fwd) * c.mLong, -c.brakeMax, c.brakeMax);
      float jLong = c.drive + c.brake;
      float jLat = c.appliedLat - v.dot(c.side) * c.mLat;
      float a = c.maxLong > 0 ? jLong / c.maxLong : (jLong != 0 ? 1e9f : 0.0f);
      float e = c.maxLat > 0 ? jLat / c.maxLat : (jLat != 0 ? 1e9f : 0.0f);
      float use = std::sqrt(a * a + e * e);
      if (use > 1) {
        c.wheel->hit_.forwardSlip = c.mLong > 0 ? (jLong - jLong / use) / c.mLong : 0;
        jLong /= use;
        jLat /= use;
      }
      btVector3 delta = c.fwd * (jLong - c.appliedLong) + c.side * (jLat - c.appliedLat);
      c.appliedLong = jLong;
      c.appliedLat = jLat;
      body->applyImpulse(delta, c.at);
      PushGround(c, delta);
    }
}

HAULER_COMPONENT(WheelCollider) {
  t.Field("radius", &WheelCollider::radius)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("spring", &WheelCollider::spring)
      .Field("damper", &WheelCollider::damper)
      .Field("forwardFriction", &WheelCollider::forwardFriction)
      .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .Field("rollInfluence", &WheelCollider::rollInfluence)
      .Field("center", &WheelCollider::center)
      .Field("motorTorque", &WheelCollider::motorTorque)
      .Field("brakeTorque", &WheelCollider::brakeTorque)
      .Field("steerAngle", &WheelCollider::steerAngle)
      .Probe("isGrounded", [](const WheelCollider& w) { return w.isGrounded(); })
      .Probe("rpm", [](const WheelCollider& w) { return w.rpm(); });
}

}  // namespace engine
