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

constexpr float kRollingResistance = 0.015f;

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

void PhysicsWorld::SimulateWheels(BodyRec* b, float dt) {
  btRigidBody* body = b->body.get();
  const btTransform& frame = body->getWorldTransform();
  const btMatrix3x3& basis = frame.getBasis();
  btVector3 up = basis.getColumn(1);
  btVector3 forward = basis.getColumn(2);
  btVector3 com = frame.getOrigin();
  LayerMask mask(int(CollisionMask(b->layer)));
  for (ShapeRec* s : b->wheels) {
    WheelCollider* w = s->wheel;
    float travel = std::max(w->suspensionDistance, 0.0f);
    float radius = std::max(w->radius, 0.01f);
    float reach = travel + radius;
    Vec3 attach = w->transform().TransformPoint(w->center);
    RaycastHit hit;
    if (!Raycast(attach, FromBt(-up), reach, mask, false, body, &hit)) {
      w->grounded_ = false;
      w->compression_ = 0;
      s->lastCompression = 0;
      w->spinDegrees_ += w->rpm_ * 6.0f * dt;  // a wheel in the air keeps turning
      continue;
    }
    float compression = std::clamp(reach - hit.distance, 0.0f, travel);
    float speed = (compression - s->lastCompression) / dt;
    s->lastCompression = compression;
    float load = std::max(0.0f, w->spring * compression + w->damper * speed);

    btVector3 n = ToBt(hit.normal);
    btVector3 contact = ToBt(hit.point);
    btVector3 rel = contact - com;
    btRigidBody* other = nullptr;
    if (hit.rigidbody && hit.rigidbody->rec_ && hit.rigidbody->rec_->body &&
        !hit.rigidbody->rec_->kinematic)
      other = hit.rigidbody->rec_->body.get();

    // Tyre axes on the ground plane: steered forward, and sideways to the right.
    btVector3 fwd = forward.rotate(up, w->steerAngle * kDeg2Rad);
    fwd = (fwd - n * fwd.dot(n));
    if (fwd.length2() < 1e-8f) fwd = forward;
    fwd.normalize();
    btVector3 side = n.cross(fwd).normalized();

    btVector3 v = body->getVelocityInLocalPoint(rel);
    if (hit.rigidbody && hit.rigidbody->rec_ && hit.rigidbody->rec_->body) {
      btRigidBody* g = hit.rigidbody->rec_->body.get();
      v -= g->getVelocityInLocalPoint(contact - g->getCenterOfMassPosition());
    }
    float vLong = v.dot(fwd);
    float vLat = v.dot(side);

    w->grounded_ = true;
    w->compression_ = compression;
    w->rpm_ = vLong / (2 * kPi * radius) * 60.0f;
    w->spinDegrees_ = std::fmod(w->spinDegrees_ + vLong / radius * kRad2Deg * dt, 360.0f);
    w->hit_.point = hit.point;
    w->hit_.normal = hit.normal;
    w->hit_.forwardDir = FromBt(fwd);
    w->hit_.sidewaysDir = FromBt(side);
    w->hit_.force = load;
    w->hit_.collider = hit.collider;
    w->hit_.sidewaysSlip = vLat;
    w->hit_.forwardSlip = 0;
    if (b->kinematic) continue;

    btVector3 lift = n * (load * dt);
    body->applyImpulse(lift, rel);

    float mLong = EffectiveMass(body, rel, fwd);
    float mLat = EffectiveMass(body, rel, side);
    float drive = w->motorTorque / radius * dt;
    float brakeMax = std::max(0.0f, w->brakeTorque) / radius * dt + kRollingResistance * load * dt;
    float brake = std::clamp(-vLong * mLong, -brakeMax, brakeMax);
    float jLong = drive + brake;
    float jLat = -vLat * mLat;
    // Friction ellipse: what the tyre can pass on under this load.
    float maxLong = std::max(0.0f, w->forwardFriction) * load * dt;
    float maxLat = std::max(0.0f, w->sidewaysFriction) * load * dt;
    float a = maxLong > 0 ? jLong / maxLong : (jLong != 0 ? 1e9f : 0.0f);
    float c = maxLat > 0 ? jLat / maxLat : (jLat != 0 ? 1e9f : 0.0f);
    float use = std::sqrt(a * a + c * c);
    if (use > 1) {
      float wantedLong = jLong;
      jLong /= use;
      jLat /= use;
      w->hit_.forwardSlip = mLong > 0 ? (wantedLong - jLong) / mLong : 0;
    }
    // Tyre forces act between the ground and the centre of mass height, by rollInfluence.
    btVector3 at = rel - up * (rel.dot(up) * (1.0f - std::clamp(w->rollInfluence, 0.0f, 1.0f)));
    btVector3 grip = fwd * jLong + side * jLat;
    body->applyImpulse(grip, at);
    if (other) other->applyImpulse(-(lift + grip), contact - other->getCenterOfMassPosition());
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
