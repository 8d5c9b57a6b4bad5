// The physics world's side of PivotJoint: one Bullet 6-dof spring constraint per joint, built
// while both bodies are dynamic and in the world, taken down before either body leaves it.
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/registry.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265f / 180.0f;
// Bullet's 6-dof joint cannot turn its middle (yaw) axis to a right angle.
constexpr float kMaxYawLimit = 85;

btTransform PoseOf(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}
}  // namespace

void PhysicsWorld::Add(PivotJoint* j) {
  if (j->rec_) return;
  auto r = std::make_unique<JointRec>();
  r->joint = j;
  j->rec_ = r.get();
  joints_.push_back(std::move(r));
}

void PhysicsWorld::Remove(PivotJoint* j) {
  JointRec* r = j->rec_;
  if (!r) return;
  Unbuild(r);
  j->rec_ = nullptr;
  for (auto it = joints_.begin(); it != joints_.end(); ++it)
    if (it->get() == r) {
      joints_.erase(it);
      break;
    }
}

void PhysicsWorld::Unbuild(JointRec* r) {
  if (r->constraint && world_) world_->removeConstraint(r->constraint.get());
  r->constraint.reset();
  r->a = r->b = nullptr;
}

void PhysicsWorld::DropJointsOf(const BodyRec* b) {
  for (auto& r : joints_)
    if (r->constraint && (r->a == b || r->b == b)) Unbuild(r.get());
}

void PhysicsWorld::SyncJoints() {
  for (auto& rp : joints_) {
    JointRec* r = rp.get();
    PivotJoint* j = r->joint;
    Rigidbody* own = j->gameObject()->GetComponent<Rigidbody>();
    Rigidbody* other = j->connectedBody.get();
    BodyRec* a = own && own->isActiveAndEnabled() ? own->rec_ : nullptr;
    BodyRec* b = other && other->isActiveAndEnabled() ? other->rec_ : nullptr;
    bool can = a && b && a != b && a->inWorld && b->inWorld && !a->kinematic && !b->kinematic;
    if (!can) {
      if (r->constraint) Unbuild(r);
      continue;
    }
    if (r->constraint && r->a == a && r->b == b) continue;
    Unbuild(r);
    // The joint's frame: at the anchor, turned as this object is now. Both bodies keep the
    // offset they have this moment, so the joint takes hold without a jolt.
    Transform& t = own->transform();
    btTransform pivot = PoseOf(t.TransformPoint(j->anchor), t.rotation());
    btTransform inA = a->body->getWorldTransform().inverse() * pivot;
    btTransform inB = b->body->getWorldTransform().inverse() * pivot;
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, inA, inB);
    for (int axis = 0; axis < 3; ++axis) c->setLimit(axis, 0, 0);
    float limits[3] = {j->pitchLimit, std::min(j->yawLimit, kMaxYawLimit), j->rollLimit};
    for (int i = 0; i < 3; ++i) {
      float lim = std::max(0.0f, limits[i]) * kDegToRad;
      c->setLimit(3 + i, -lim, lim);
      if (j->angularSpring > 0 && lim > 0) {
        c->enableSpring(3 + i, true);
        c->setStiffness(3 + i, j->angularSpring);
        c->setDamping(3 + i, j->angularDamping);
        c->setEquilibriumPoint(3 + i, 0);
      }
    }
    world_->addConstraint(c.get(), true);  // linked bodies pass through each other
    r->constraint = std::move(c);
    r->a = a;
    r->b = b;
  }
}

bool PivotJoint::holding() const {
  return rec_ && rec_->constraint;
}

float PivotJoint::separation() const {
  if (!holding()) return 0;
  const btGeneric6DofSpring2Constraint& c = *rec_->constraint;
  btVector3 pa = rec_->a->body->getWorldTransform() * c.getFrameOffsetA().getOrigin();
  btVector3 pb = rec_->b->body->getWorldTransform() * c.getFrameOffsetB().getOrigin();
  return float((pa - pb).length());
}

void PivotJoint::OnEnable() {
  PhysicsWorld::Get().Add(this);
}

void PivotJoint::OnDisable() {
  PhysicsWorld::Get().Remove(this);
}

PivotJoint::~PivotJoint() {
  if (rec_) PhysicsWorld::Get().Remove(this);
}

HAULER_COMPONENT(PivotJoint) {
  t.Field("connectedBody", &PivotJoint::connectedBody)
      .Field("anchor", &PivotJoint::anchor)
      .Field("pitchLimit", &PivotJoint::pitchLimit)
      .Field("yawLimit", &PivotJoint::yawLimit)
      .Field("rollLimit", &PivotJoint::rollLimit)
      .Field("angularSpring", &PivotJoint::angularSpring)
      .Field("angularDamping", &PivotJoint::angularDamping)
      .Probe("holding", [](const PivotJoint& j) { return j.holding(); })
      .Probe("separation", [](const PivotJoint& j) { return j.separation(); });
}

}  // namespace engine
