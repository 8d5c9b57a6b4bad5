// The public face of the physics world: `Physics` calls and ray casts.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

ShapeRec* PickChild(const ObjectInfo& info, int childIndex) {
  if (info.shape) return info.shape;
  if (!info.body || info.body->solids.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < int(info.body->solids.size()))
    return info.body->solids[size_t(childIndex)];
  return info.body->solids[0];
}

// A plain ray against boxes, the only solid shape this world builds: the broadphase finds the
// objects whose bounds the ray crosses and a slab test finds where it enters each box (or each
// box of a body's compound). Exact, and far cheaper than Bullet's general convex-cast path. A
// box the ray starts inside is not hit, as that path also reports nothing there.
// Bullet's own ray test, through its general convex-cast path: a few centimetres short of a box
// and noisy, and several times the cost of BoxRay below.
struct BoxRay : btBroadphaseRayCallback {
  btVector3 from, to;
  uint32_t mask = 0;
  bool triggers = false;
  const btCollisionObject* exclude = nullptr;
  btScalar best = 1;  // fraction of the ray to the closest hit so far
  bool found = false;
  RaycastHit hit;
  std::vector<RaycastHit>* all = nullptr;  // when set, every hit is kept here instead

  BoxRay(const btVector3& f, const btVector3& t) : from(f), to(t) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  bool Wants(const btCollisionObject* o) const {
    if (o == exclude) return false;
    ObjectInfo i = PhysicsWorld::Describe(o);
    if (i.shape) {
      if (i.trigger && !triggers) return false;
      if (exclude && i.body && i.body->body.get() == exclude) return false;
      return ((mask >> (i.layer & 31)) & 1u) != 0;
    }
    return i.body && !i.body->solids.empty();
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!Wants(o)) return true;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      Box(o, o->getWorldTransform(), static_cast<const btBoxShape*>(shape), -1);
    } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int k = 0; k < compound->getNumChildShapes(); ++k) {
        const btCollisionShape* child = compound->getChildShape(k);
        if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) continue;
        Box(o, o->getWorldTransform() * compound->getChildTransform(k),
            static_cast<const btBoxShape*>(child), k);
      }
    }
    return true;
  }

  void Box(const btCollisionObject* o, const btTransform& pose, const btBoxShape* box, int child) {
    btVector3 half = box->getHalfExtentsWithMargin();
    btTransform inv = pose.inverse();
    btVector3 p = inv * from;
    btVector3 d = inv.getBasis() * (to - from);
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
      if (btFabs(d[i]) < btScalar(1e-12)) {
        if (p[i] < -half[i] || p[i] > half[i]) return;
        continue;
      }
      btScalar t1 = (-half[i] - p[i]) / d[i], t2 = (half[i] - p[i]) / d[i];
      btScalar s = -1;
      if (t1 > t2) std::swap(t1, t2), s = 1;
      if (t1 > enter) enter = t1, axis = i, side = s;
      leave = std::min(leave, t2);
      if (enter > leave) return;
    }
    if (axis < 0 || enter < 0 || enter >= best) return;
    ObjectInfo info = PhysicsWorld::Describe(o);
    ShapeRec* s = PickChild(info, child);
    // Parts of one body can sit on different layers; the mask looks at each part's own layer.
    if (!s || ((mask >> (s->layer & 31)) & 1u) == 0) return;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    RaycastHit h;
    h.point = FromBt(from.lerp(to, enter));
    h.normal = FromBt((pose.getBasis() * n).normalized());
    h.distance = float((to - from).length() * enter);
    h.collider = s->collider;
    h.rigidbody = s->body ? s->body->rb : nullptr;
    found = true;
    if (all) {
      all->push_back(h);
      return;
    }
    best = enter;
    hit = h;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask,
                           bool hitTriggers, const btCollisionObject* exclude, RaycastHit* out) {
  Vec3 d = Normalized(dir);
  if (Length(d) == 0 || !(maxDistance > 0)) return false;
  if (!std::isfinite(maxDistance) || maxDistance > 1e6f) maxDistance = 1e6f;
  BoxRay ray(ToBt(origin), ToBt(origin + d * maxDistance));
  ray.mask = uint32_t(mask.value);
  ray.triggers = hitTriggers;
  ray.exclude = exclude;
  broadphase_->rayTest(ray.from, ray.to, ray);
  if (!ray.found) return false;
  if (out) *out = ray.hit;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance,
                                                 LayerMask mask, bool hitTriggers) {
  std::vector<RaycastHit> hits;
  Vec3 d = Normalized(dir);
  if (Length(d) == 0 || !(maxDistance > 0)) return hits;
  if (!std::isfinite(maxDistance) || maxDistance > 1e6f) maxDistance = 1e6f;
  BoxRay ray(ToBt(origin), ToBt(origin + d * maxDistance));
  ray.mask = uint32_t(mask.value);
  ray.triggers = hitTriggers;
  ray.all = &hits;
  broadphase_->rayTest(ray.from, ray.to, ray);
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

GameObject* RaycastHit::gameObject() const {
  return collider ? collider->gameObject() : nullptr;
}

bool RaycastHit::still() const {
  return !rigidbody || rigidbody->isKinematic;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return PhysicsWorld::Get().Ignores(a, b);
}

LayerMask Physics::GetLayerCollisionMask(int layer) {
  return LayerMask(int(PhysicsWorld::Get().CollisionMask(layer)));
}

Vec3 Physics::gravity() {
  return PhysicsWorld::Get().gravity();
}

void Physics::SetGravity(Vec3 g) {
  PhysicsWorld::Get().SetGravity(g);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance,
                      LayerMask layerMask, bool hitTriggers) {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncForQuery();
  return w.Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            LayerMask layerMask, bool hitTriggers) {
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncForQuery();
  return w.RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers);
}

void Physics::ReportTrigger(Collider& a, Collider& b, ContactPhase phase) {
  PhysicsWorld::Get().Deliver(a, b, phase, true, nullptr, nullptr);
}

void Physics::ReportCollision(Collider& a, Collider& b, ContactPhase phase) {
  PhysicsWorld::Get().Deliver(a, b, phase, false, nullptr, nullptr);
}

void Physics::Simulate(float dt) {
  PhysicsWorld::Get().Step(dt);
}

void Physics::SyncTransforms() {
  PhysicsWorld::Get().Sync();
}

void Physics::Reset() {
  PhysicsWorld::Get().Reset();
}

void Physics::SetSleeping(bool on) {
  PhysicsWorld::Get().SetSleeping(on);
}

bool Physics::sleeping() {
  return PhysicsWorld::Get().sleeping();
}

namespace {
// The world steps after each FixedUpdate pass; a reset leaves the default collision matrix and
// gravity and an empty world.
[[maybe_unused]] const bool kHooked = [] {
  auto& h = Engine::Get().hooks;
  h.fixedStep.push_back([](float dt) { PhysicsWorld::Get().Step(dt); });
  h.reset.push_back([] { PhysicsWorld::Get().Reset(); });
  return true;
}();
}  // namespace

Physics::Stats Physics::stats() {
  return PhysicsWorld::Get().stats();
}

}  // namespace engine
