/*
 * Gives game code access to the Bullet body behind a component. Reads fetch the body through
 * PhysicsWorld::Ensure and fall back to zero when there is none. Writes go through Dynamic, which
 * drops them for kinematic bodies and wakes the others first. Position and rotation bypass Bullet
 * and use the object's transform.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/registry.h"

namespace engine {

namespace {
// The body to push, woken: a sleeping body would drop the velocity it is given.
btRigidBody* Dynamic(const Rigidbody* rb) {
  if (rb->isKinematic) return nullptr;
  btRigidBody* b = PhysicsWorld::Get().Ensure(rb);
  // A change to the isKinematic field reaches Bullet with a physics step, so the field and the
  // body's own flag can disagree; either one is enough to refuse the push.
  if (!b || b->isKinematicObject()) return nullptr;
  b->activate(true);
  return b;
}
}  // namespace

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().Add(this);
}

void Rigidbody::OnDisable() {
  PhysicsWorld::Get().Remove(this);
}

Rigidbody::~Rigidbody() {
  // Covers destruction while the world still has a record for this component.
  if (rec_) PhysicsWorld::Get().Remove(this);
}

Vec3 Rigidbody::velocity() const {
  btRigidBody* b = PhysicsWorld::Get().Ensure(this);
  return b ? FromBt(b->getLinearVelocity()) : Vec3{};
}

void Rigidbody::SetVelocity(Vec3 v) {
  if (btRigidBody* b = Dynamic(this)) b->setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = PhysicsWorld::Get().Ensure(this);
  return b ? FromBt(b->getAngularVelocity()) : Vec3{};
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (btRigidBody* b = Dynamic(this)) b->setAngularVelocity(ToBt(w));
}

Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
  btRigidBody* b = PhysicsWorld::Get().Ensure(this);
  if (!b) return {};
  // Despite its name, Bullet's call takes an offset from the centre of mass in world axes and
  // returns v + w x r. Moving at (1,0,0) and spinning at (0,2,0), a point 3 along z has velocity
  // (7,0,0).
  return FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition()));
}

Vec3 Rigidbody::position() const {
  return transform().position();
}

Quat Rigidbody::rotation() const {
  return transform().rotation();
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  btRigidBody* b = Dynamic(this);
  if (!b) return;
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(ToBt(f));
      break;
    case ForceMode::Acceleration:
      // Scaling by mass cancels Bullet's division by it: 3 on a mass of 2 becomes a force of 6,
      // which accelerates the body by 3.
      b->applyCentralForce(ToBt(f * mass));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(ToBt(f));
      break;
    case ForceMode::VelocityChange:
      // Setting the velocity skips the linear factor that Bullet's impulses apply, so it is
      // multiplied in here; a factor of 0 keeps that axis unchanged.
      b->setLinearVelocity(b->getLinearVelocity() + ToBt(f) * b->getLinearFactor());
      break;
  }
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) {
  AddForce(transform().rotation() * f, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  btRigidBody* b = Dynamic(this);
  if (!b) return;
  btVector3 rel = ToBt(p) - b->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(ToBt(f), rel);
      break;
    case ForceMode::Acceleration:
      b->applyForce(ToBt(f * mass), rel);
      break;
    case ForceMode::Impulse:
      b->applyImpulse(ToBt(f), rel);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(ToBt(f * mass), rel);
      break;
  }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
  btRigidBody* b = Dynamic(this);
  if (!b) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration: {
      const btMatrix3x3& inv = b->getInvInertiaTensorWorld();
      // Torque is inertia times angular acceleration, and the body offers the inverse inertia, so
      // it is inverted back. A determinant near 0 cannot be inverted, and no torque is applied.
      if (std::fabs(inv.determinant()) > 1e-12f) b->applyTorque(inv.inverse() * t);
      break;
    }
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = PhysicsWorld::Get().Ensure(this);
  // A missing or kinematic body reports false.
  return b && !b->isKinematicObject() && !b->isActive();
}

void Rigidbody::WakeUp() {
  // Called for its side effect: Dynamic activates the body it returns.
  Dynamic(this);
}

void Rigidbody::MovePosition(Vec3 p) {
  transform().SetPosition(p);
}

void Rigidbody::MoveRotation(Quat q) {
  transform().SetRotation(q);
}

HAULER_COMPONENT(Rigidbody) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("friction", &Rigidbody::friction)
      .Field("bounciness", &Rigidbody::bounciness)
      .Probe("velocity", [](const Rigidbody& rb) { return rb.velocity(); })
      .Probe("isSleeping", [](const Rigidbody& rb) { return rb.IsSleeping(); });
}

}  // namespace engine
