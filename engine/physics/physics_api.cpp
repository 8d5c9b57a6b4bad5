// The public face of the physics world: `Physics` calls and ray casts.
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"

namespace engine {

namespace {

ShapeRec* PickChild(const ObjectInfo& info, int childIndex) {
  if (info.shape) return info.shape;
  if (!info.body || info.body->solids.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < int(info.body->solids.size()))
    return info.body->solids[size_t(childIndex)];
  return info.body->solids[0];
}

struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from, to;
  uint32_t mask = 0;
  bool triggers = false;
  const btCollisionObject* exclude = nullptr;
  RaycastHit hit;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == exclude) return false;
    ObjectInfo i = PhysicsWorld::Describe(o);
    if (i.shape) {
      if (i.trigger && !triggers) return false;
      if (exclude && i.body && i.body->body.get() == exclude) return false;
      return ((mask >> (i.layer & 31)) & 1u) != 0;
    }
    return i.body && !i.body->solids.empty();
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    ObjectInfo i = PhysicsWorld::Describe(r.m_collisionObject);
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ShapeRec* s = PickChild(i, child);
    // Parts of one body can sit on different layers; the mask looks at each part's own layer.
    if (!s || ((mask >> (s->layer & 31)) & 1u) == 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = FromBt(n.normalized());
    hit.distance = float((to - from).length() * r.m_hitFraction);
    hit.collider = s->collider;
    hit.rigidbody = s->body ? s->body->rb : nullptr;
    return r.m_hitFraction;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, LayerMask mask,
                           bool hitTriggers, const btCollisionObject* exclude, RaycastHit* out) {
  Vec3 d = Normalized(dir);
  if (Length(d) == 0 || !(maxDistance > 0)) return false;
  if (!std::isfinite(maxDistance) || maxDistance > 1e6f) maxDistance = 1e6f;
  RayCallback cb;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + d * maxDistance);
  cb.mask = uint32_t(mask.value);
  cb.triggers = hitTriggers;
  cb.exclude = exclude;
  world_->rayTest(cb.from, cb.to, cb);
  if (!cb.hasHit()) return false;
  if (out) *out = cb.hit;
  return true;
}

GameObject* RaycastHit::gameObject() const {
  return collider ? collider->gameObject() : nullptr;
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
  w.Sync();
  return w.Raycast(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, hit);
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
