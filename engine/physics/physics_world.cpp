// The physics world: which Bullet object stands for which component, keeping them in step with
// the transforms, and the fixed step itself. Reports are in physics_reports.cpp, the public
// `Physics` calls and ray casts in physics_api.cpp, wheels in wheel_collider.cpp.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/static_broadphase.h"
#include "engine/time.h"

namespace engine {

namespace {

// Batches of new colliders bigger than this are built in a scattered order.
constexpr size_t kScatterBatch = 256;

// Decides which pairs of collision objects are tested at all.
struct Filter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    ObjectInfo a =
        PhysicsWorld::Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
    ObjectInfo b =
        PhysicsWorld::Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.body && !a.shape) return false;
    if (!b.body && !b.shape) return false;
    if (a.body && a.body == b.body) return false;  // parts of one body never touch each other
    if (!a.body && !b.body) return false;          // static against static
    if (PhysicsWorld::Get().Ignores(a.layer, b.layer)) return false;
    // Solid contacts need something that moves under physics; triggers only need a body.
    if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
    return true;
  }
};

btTransform Pose(Vec3 p, Quat q) {
  return btTransform(ToBt(q), ToBt(p));
}

bool IsIdentity(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  btQuaternion q = t.getRotation();
  return o.length2() < 1e-12f && std::fabs(std::fabs(q.w()) - 1.0f) < 1e-7f;
}

// Game drag is a decay rate per second; Bullet keeps (1 - damping) of the velocity per second.
float Damping(float perSecond) {
  return perSecond <= 0 ? 0.0f : 1.0f - std::exp(-perSecond);
}

// Pose of `child` in the space of `ancestor`, from local values only.
void RelativePose(const GameObject* child, const GameObject* ancestor, Vec3& p, Quat& q) {
  p = {};
  q = {};
  for (const GameObject* g = child; g && g != ancestor; g = g->parent()) {
    const Transform& t = g->transform;
    p = t.localPosition() + t.localRotation() * Scale(t.localScale(), p);
    q = t.localRotation() * q;
  }
}

bool Same(Quat a, Quat b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

int Depth(const GameObject* g) {
  int d = 0;
  for (const GameObject* p = g->parent(); p; p = p->parent()) ++d;
  return d;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Keeps a list in joining order, so that the same scene builds the same world.
void InsertBySerial(std::vector<ShapeRec*>& v, ShapeRec* s) {
  auto it = std::lower_bound(v.begin(), v.end(), s, [](const ShapeRec* a, const ShapeRec* b) {
    return a->serial < b->serial;
  });
  v.insert(it, s);
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: components that die during program exit still find the world.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

PhysicsWorld::PhysicsWorld() {
  NewWorld();
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::NewWorld() {
  DropBulletObjects();
  synced_ = {};
  world_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<StaticAwareBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                     solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  world_->setForceUpdateAllAabbs(false);  // static colliders get their box updated when moved
  world_->getDispatchInfo().m_deterministicOverlappingPairs = true;
  if (!filter_) filter_ = std::make_unique<Filter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  pairs_.clear();
  ++generation_;
}

// Takes every Bullet object down; the records stay and are built again on the next step.
void PhysicsWorld::DropBulletObjects() {
  for (auto& s : shapes_) {
    if (s->object && world_) world_->removeCollisionObject(s->object.get());
    s->object.reset();
    s->shape.reset();
    s->body = nullptr;
    s->resolved = false;
  }
  for (auto& b : bodies_) {
    TakeOut(b.get());
    b->body.reset();
    b->motion.reset();
    b->compound.reset();
    b->solids.clear();
    b->triggers.clear();
    b->wheels.clear();
    b->rebuild = true;
  }
  pending_.clear();
  resolveAll_ = true;
  orderDirty_ = true;
}

void PhysicsWorld::SetSleeping(bool on) {
  sleeping_ = on;
  for (auto& b : bodies_)
    if (b->body && !b->kinematic) {
      b->body->forceActivationState(on ? ACTIVE_TAG : DISABLE_DEACTIVATION);
      b->body->activate(true);
    }
}

void PhysicsWorld::Reset() {
  sleeping_ = true;
  for (auto& m : matrix_) m = 0;
  gravity_ = {0, -9.81f, 0};
  steps_ = 0;
  NewWorld();
}

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  if (world_) world_->setGravity(ToBt(g));
  for (auto& b : bodies_)
    if (b->body && b->gravity) {
      b->body->setGravity(ToBt(g));
      b->body->activate(true);
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    LogError("IgnoreLayerCollision: layers are 0..31, got " + std::to_string(a) + " and " +
             std::to_string(b));
    return;
  }
  uint32_t before = matrix_[a];
  if (ignore) {
    matrix_[a] |= 1u << b;
    matrix_[b] |= 1u << a;
  } else {
    matrix_[a] &= ~(1u << b);
    matrix_[b] &= ~(1u << a);
  }
  if (before == matrix_[a]) return;
  // Pairs already found were filtered under the old matrix: rebuild everything on those layers.
  for (auto& s : shapes_)
    if (s->object && (s->layer == a || s->layer == b)) {
      s->resolved = false;
      pending_.push_back(s.get());
    }
  for (auto& bd : bodies_)
    if (bd->layer == a || bd->layer == b) bd->rebuild = true;
}

ObjectInfo PhysicsWorld::Describe(const btCollisionObject* o) {
  ObjectInfo i;
  if (!o) return i;
  if (o->getUserIndex() == kBodyRec) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    i.body = b;
    i.dynamic = !b->kinematic;
    i.layer = b->layer;
  } else if (o->getUserIndex() == kShapeRec) {
    auto* s = static_cast<ShapeRec*>(o->getUserPointer());
    i.shape = s;
    i.body = s->body;
    i.trigger = s->trigger;
    i.layer = s->layer;
  }
  return i;
}

// --- joining and leaving ---

void PhysicsWorld::Add(Collider* c) {
  if (c->rec_) return;
  if (Empty()) NewWorld();  // every scene starts from a fresh world
  auto s = std::make_unique<ShapeRec>();
  s->collider = c;
  s->box = dynamic_cast<BoxCollider*>(c);
  s->wheel = dynamic_cast<WheelCollider*>(c);
  s->serial = nextSerial_++;
  c->serial_ = s->serial;
  c->rec_ = s.get();
  pending_.push_back(s.get());
  shapes_.push_back(std::move(s));
}

void PhysicsWorld::Remove(Collider* c) {
  ShapeRec* s = c->rec_;
  if (!s) return;
  Detach(s);
  c->rec_ = nullptr;
  if (!pending_.empty()) EraseValue(pending_, s);
  // Left in the list until the next step compacts it: a scene of many colliders tears down in
  // one pass instead of one search of the list per collider.
  s->collider = nullptr;
  s->box = nullptr;
  s->wheel = nullptr;
  ++deadShapes_;
}

std::shared_ptr<btBoxShape> PhysicsWorld::BoxShape(Vec3 half) {
  std::weak_ptr<btBoxShape>& slot = boxShapes_[{half.x, half.y, half.z}];
  if (auto shape = slot.lock()) return shape;
  auto shape = std::make_shared<btBoxShape>(ToBt(half));
  slot = shape;
  // Sizes no collider uses any more go now and then, not on every lookup.
  if (boxShapes_.size() > 2 * boxShapesPruned_ + 64) {
    std::erase_if(boxShapes_, [](const auto& entry) { return entry.second.expired(); });
    boxShapesPruned_ = boxShapes_.size();
  }
  return shape;
}

void PhysicsWorld::CompactShapes() {
  if (deadShapes_ == 0) return;
  std::erase_if(shapes_, [](const std::unique_ptr<ShapeRec>& s) { return !s->collider; });
  deadShapes_ = 0;
}

void PhysicsWorld::Add(Rigidbody* rb) {
  if (rb->rec_) return;
  if (Empty()) NewWorld();
  auto b = std::make_unique<BodyRec>();
  b->rb = rb;
  b->serial = nextSerial_++;
  rb->serial_ = b->serial;
  rb->rec_ = b.get();
  bodies_.push_back(std::move(b));
  resolveAll_ = true;  // colliders below it may have been static or on a parent's body
  orderDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  BodyRec* b = rb->rec_;
  if (!b) return;
  TakeOut(b);
  for (auto* list : {&b->solids, &b->triggers, &b->wheels})
    for (ShapeRec* s : *list) {
      if (s->object) {
        world_->removeCollisionObject(s->object.get());
        s->object.reset();
      }
      s->body = nullptr;
      s->resolved = false;
      pending_.push_back(s);  // static now, or part of a body further up
    }
  b->body.reset();
  b->motion.reset();
  b->compound.reset();
  rb->rec_ = nullptr;
  for (auto it = bodies_.begin(); it != bodies_.end(); ++it)
    if (it->get() == b) {
      bodies_.erase(it);
      break;
    }
  orderDirty_ = true;
}

namespace {
// Wakes the sleeping bodies near a box: what rests on or hangs over something that moves or goes.
struct Waker : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kBodyRec && !o->isStaticOrKinematicObject() && !o->isActive())
      o->activate(true);
    return true;
  }
};
}  // namespace

void PhysicsWorld::WakeAround(const btCollisionObject* o) {
  const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
  if (!proxy || !broadphase_) return;
  // Wheels reach below a body's boxes, so a body resting on its wheels counts as near too.
  const btVector3 pad(kWakeReach, kWakeReach, kWakeReach);
  Waker w;
  broadphase_->aabbTest(proxy->m_aabbMin - pad, proxy->m_aabbMax + pad, w);
}

void PhysicsWorld::TakeOut(BodyRec* b) {
  DropJointsOf(b);  // a constraint must not outlive its body in the world
  if (b->inWorld && world_ && b->body) {
    WakeAround(b->body.get());
    world_->removeRigidBody(b->body.get());
  }
  b->inWorld = false;
  b->rebuild = true;
}

void PhysicsWorld::Detach(ShapeRec* s) {
  if (BodyRec* b = s->body) {
    bool solid = std::find(b->solids.begin(), b->solids.end(), s) != b->solids.end();
    EraseValue(b->solids, s);
    EraseValue(b->triggers, s);
    EraseValue(b->wheels, s);
    if (s->wheel && b->body) b->body->activate(true);  // a wheel less: it may settle or fall
    if (solid) {
      // The compound holds this shape: take the body out before the shape goes.
      TakeOut(b);
      if (b->body) b->body->setCollisionShape(&b->empty);
      b->compound.reset();
    }
  }
  if (s->object) {
    WakeAround(s->object.get());
    world_->removeCollisionObject(s->object.get());
    s->object.reset();
  }
  s->shape.reset();
  s->body = nullptr;
  s->resolved = false;
}

// --- building ---

void PhysicsWorld::Resolve() {
  std::vector<ShapeRec*> list;
  if (resolveAll_) {
    resolveAll_ = false;
    pending_.clear();
    for (auto& s : shapes_)
      if (s->collider) list.push_back(s.get());
  } else {
    list.swap(pending_);
  }
  // Scene files list colliders row by row; put into the broadphase's tree in that order, a big
  // batch makes it a long chain, slower to build and to search with every insert. A fixed
  // scattering keeps it shallow and the build repeatable.
  size_t n = list.size(), stride = 1;
  if (n > kScatterBatch) {
    stride = size_t(double(n) * 0.618);
    while (std::gcd(stride, n) != 1) ++stride;
  }
  for (size_t i = 0, k = 0; i < n; ++i, k = (k + stride) % n) ResolveShape(list[k]);
  for (auto& b : bodies_)
    if (b->rebuild) RebuildBody(b.get());
  if (orderDirty_) Order();
  static_cast<StaticAwareBroadphase*>(broadphase_.get())->Settle();
}

void PhysicsWorld::ResolveShape(ShapeRec* s) {
  Collider* c = s->collider;
  BodyRec* want = nullptr;
  for (GameObject* g = c->gameObject(); g && !want; g = g->parent())
    for (auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) {
        want = rb->rec_;
        break;
      }
  bool trigger = c->isTrigger && !s->wheel;
  if (s->resolved && s->body == want && s->trigger == trigger) return;
  Detach(s);
  s->trigger = trigger;
  s->layer = c->gameObject()->layer;
  s->body = want;
  s->resolved = true;
  if (s->wheel) {
    if (want) InsertBySerial(want->wheels, s);
    if (want && want->body) want->body->activate(true);  // a wheel more holds it differently
    return;
  }
  if (!s->box) return;
  s->size = s->box->size;
  s->center = s->box->center;
  s->scale = c->transform().lossyScale();
  Vec3 half = Scale(s->size, s->scale) * 0.5f;
  half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f),
          std::max(std::fabs(half.z), 1e-3f)};
  s->shape = BoxShape(half);
  if (want && !trigger) {
    InsertBySerial(want->solids, s);
    TakeOut(want);
    if (want->body) want->body->setCollisionShape(&want->empty);
    want->compound.reset();
    return;
  }
  if (want) InsertBySerial(want->triggers, s);
  BuildOwnObject(s);
}

void PhysicsWorld::BuildOwnObject(ShapeRec* s) {
  auto o = std::make_unique<btCollisionObject>();
  o->setCollisionShape(s->shape.get());
  int flags =
      s->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setUserPointer(s);
  o->setUserIndex(kShapeRec);
  o->setFriction(0.6f);
  Transform& t = s->collider->transform();
  s->pos = t.position();
  s->rot = t.rotation();
  o->setWorldTransform(Pose(s->pos, s->rot) *
                       btTransform(btQuaternion::getIdentity(), ToBt(Scale(s->center, s->scale))));
  world_->addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                             btBroadphaseProxy::AllFilter);
  // Static ones sleep: Bullet then leaves their boxes alone until we move them.
  o->forceActivationState(s->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s->object = std::move(o);
}

void PhysicsWorld::RebuildBody(BodyRec* b) {
  TakeOut(b);
  Rigidbody* rb = b->rb;
  Transform& tr = rb->transform();
  b->kinematic = rb->isKinematic;
  b->mass = rb->mass;
  b->com = rb->centerOfMass;
  b->layer = rb->gameObject()->layer;
  b->depth = Depth(rb->gameObject());
  b->pos = tr.position();
  b->rot = tr.rotation();
  btTransform frame = Pose(b->pos, b->rot) * btTransform(btQuaternion::getIdentity(),
                                                         ToBt(Scale(b->com, tr.lossyScale())));
  btTransform inv = frame.inverse();

  b->compound.reset();
  b->compoundShape = false;
  btCollisionShape* shape = &b->empty;
  for (ShapeRec* s : b->solids) {
    Transform& ct = s->collider->transform();
    RelativePose(s->collider->gameObject(), rb->gameObject(), s->pos, s->rot);
    s->local = inv * Pose(ct.position(), ct.rotation()) *
               btTransform(btQuaternion::getIdentity(), ToBt(Scale(s->center, s->scale)));
  }
  if (b->solids.size() == 1 && IsIdentity(b->solids[0]->local)) {
    shape = b->solids[0]->shape.get();
  } else if (!b->solids.empty()) {
    b->compound = std::make_unique<btCompoundShape>(b->solids.size() > 8);
    for (ShapeRec* s : b->solids) b->compound->addChildShape(s->local, s->shape.get());
    shape = b->compound.get();
    b->compoundShape = true;
  }

  float mass = std::max(b->mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!b->kinematic) {
    if (shape != &b->empty) shape->calculateLocalInertia(mass, inertia);
    if (inertia.length2() <= 0) inertia = btVector3(1, 1, 1) * (0.4f * mass);
  }
  if (!b->body) {
    b->motion = std::make_unique<btDefaultMotionState>(frame);
    btRigidBody::btRigidBodyConstructionInfo info(b->kinematic ? 0 : mass, b->motion.get(), shape,
                                                  inertia);
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyRec);
  } else {
    b->body->setCollisionShape(shape);
    b->body->setMassProps(b->kinematic ? 0 : mass, inertia);
  }
  btRigidBody* body = b->body.get();
  int flags = body->getCollisionFlags() &
              ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  // Kinematic bodies must not carry the static flag, or Bullet never moves them.
  if (b->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setWorldTransform(frame);
  body->setInterpolationWorldTransform(frame);
  b->motion->setWorldTransform(frame);
  if (b->kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  body->updateInertiaTensor();
  b->drag = b->angularDrag = b->friction = b->bounciness = -1;
  b->constraints = -1;
  b->gravity = !rb->useGravity;  // forces the parameters below to be applied
  world_->addRigidBody(body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // Dynamic bodies sleep once at rest; a sleeping body keeps its contacts, so its stay reports go
  // on. Kinematic ones stay awake: they are moved from outside and wake what they touch.
  body->forceActivationState(b->kinematic || !sleeping_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  // Bullet's own thresholds (0.8 m/s, 1 rad/s) would stop a pallet sliding slowly off a deck.
  body->setSleepingThresholds(kSleepSpeed, kSleepSpin);
  body->activate(true);
  b->inWorld = true;
  b->rebuild = false;
  orderDirty_ = true;
}

void PhysicsWorld::Order() {
  writeOrder_.clear();
  for (auto& b : bodies_) {
    b->depth = Depth(b->rb->gameObject());
    writeOrder_.push_back(b.get());
  }
  std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                   [](const BodyRec* x, const BodyRec* y) { return x->depth < y->depth; });
  orderDirty_ = false;
}

btRigidBody* PhysicsWorld::Ensure(const Rigidbody* rb) {
  if (!rb->rec_) return nullptr;
  if (rb->rec_->rebuild || resolveAll_ || !pending_.empty()) Resolve();
  return rb->rec_->body.get();
}

// --- keeping up with the transforms ---

void PhysicsWorld::Sync() {
  CompactShapes();
  // Field changes made by game code since the last step.
  for (auto& sp : shapes_) {
    ShapeRec* s = sp.get();
    if (!s->resolved) continue;
    Collider* c = s->collider;
    bool changed = (!s->wheel && c->isTrigger != s->trigger) ||
                   (s->box && (s->box->size != s->size || s->box->center != s->center)) ||
                   c->gameObject()->layer != s->layer;
    if (changed) {
      s->resolved = false;
      pending_.push_back(s);
    }
  }
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    Rigidbody* rb = b->rb;
    if (rb->isKinematic != b->kinematic || rb->mass != b->mass || rb->centerOfMass != b->com ||
        rb->gameObject()->layer != b->layer)
      b->rebuild = true;
  }
  Resolve();
  SyncPoses();
  synced_ = Now();
}

PhysicsWorld::SyncStamp PhysicsWorld::Now() {
  return {Transform::changes(), Time::frameCount};
}

void PhysicsWorld::SyncForQuery() {
  // Field edits (a trigger flag, a size, a layer) are caught by the next frame's first query.
  if (synced_ == Now() && pending_.empty() && !resolveAll_) return;
  Sync();
}

void PhysicsWorld::SyncPoses() {
  for (auto& bp : bodies_) {
    BodyRec* b = bp.get();
    if (!b->inWorld) continue;
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    if (rb->drag != b->drag || rb->angularDrag != b->angularDrag || rb->friction != b->friction ||
        rb->bounciness != b->bounciness || rb->constraints != b->constraints ||
        rb->useGravity != b->gravity)
      body->activate(true);
    if (rb->drag != b->drag || rb->angularDrag != b->angularDrag) {
      b->drag = rb->drag;
      b->angularDrag = rb->angularDrag;
      body->setDamping(Damping(b->drag), Damping(b->angularDrag));
    }
    if (rb->friction != b->friction || rb->bounciness != b->bounciness) {
      b->friction = rb->friction;
      b->bounciness = rb->bounciness;
      body->setFriction(b->friction);
      body->setRestitution(b->bounciness);
    }
    if (rb->constraints != b->constraints) {
      int k = b->constraints = rb->constraints;
      using namespace constraints;
      body->setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1,
                                      k & kFreezePositionZ ? 0 : 1));
      body->setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1,
                                       k & kFreezeRotationZ ? 0 : 1));
    }
    if (rb->useGravity != b->gravity) {
      b->gravity = rb->useGravity;
      if (b->gravity) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravity_));
      } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
      }
    }

    Transform& t = rb->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p != b->pos || !Same(q, b->rot)) {
      btTransform frame = Pose(p, q) * btTransform(btQuaternion::getIdentity(),
                                                   ToBt(Scale(b->com, t.lossyScale())));
      b->motion->setWorldTransform(frame);
      if (!b->kinematic) {
        // Moved by game code or by a moving parent: the body jumps there, keeping its velocity,
        // and wakes to find out where it landed.
        body->setWorldTransform(frame);
        body->setInterpolationWorldTransform(frame);
        world_->updateSingleAabb(body);
        body->activate(true);
      }
      b->pos = p;
      b->rot = q;
    }

    // Solid parts on child objects that moved against the body (forks, ramps).
    bool partsMoved = false;
    for (ShapeRec* s : b->solids) {
      if (s->collider->gameObject() == rb->gameObject()) continue;
      Vec3 rp;
      Quat rq;
      RelativePose(s->collider->gameObject(), rb->gameObject(), rp, rq);
      if (rp == s->pos && Same(rq, s->rot)) continue;
      s->pos = rp;
      s->rot = rq;
      partsMoved = true;
    }
    if (partsMoved) {
      if (b->compoundShape) {
        const btTransform& frame = body->getWorldTransform();
        btTransform inv = frame.inverse();
        for (int i = 0; i < int(b->solids.size()); ++i) {
          ShapeRec* s = b->solids[size_t(i)];
          Transform& ct = s->collider->transform();
          s->local = inv * Pose(ct.position(), ct.rotation()) *
                     btTransform(btQuaternion::getIdentity(), ToBt(Scale(s->center, s->scale)));
          b->compound->updateChildTransform(i, s->local, i + 1 == int(b->solids.size()));
        }
        world_->updateSingleAabb(body);
        body->activate(true);
        WakeAround(body);  // forks and ramps lift what rests on them
      } else {
        b->rebuild = true;  // a single part that left the body's origin needs a compound
      }
    }
  }
  for (auto& b : bodies_)
    if (b->rebuild) RebuildBody(b.get());

  // Static colliders and triggers follow their transforms.
  for (auto& sp : shapes_) {
    ShapeRec* s = sp.get();
    if (!s->object) continue;
    Transform& t = s->collider->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    if (p == s->pos && Same(q, s->rot)) continue;
    s->pos = p;
    s->rot = q;
    WakeAround(s->object.get());  // what it leaves
    s->object->setWorldTransform(
        Pose(p, q) * btTransform(btQuaternion::getIdentity(), ToBt(Scale(s->center, s->scale))));
    world_->updateSingleAabb(s->object.get());
    WakeAround(s->object.get());  // and what it comes to
  }
}

void PhysicsWorld::WriteBack() {
  for (BodyRec* b : writeOrder_) {
    // A sleeping body has not moved; its transform already reads what the world holds.
    if (!b->inWorld || b->kinematic || !b->body->isActive()) continue;
    Transform& t = b->rb->transform();
    btTransform obj =
        b->body->getWorldTransform() *
        btTransform(btQuaternion::getIdentity(), -ToBt(Scale(b->com, t.lossyScale())));
    t.SetPosition(FromBt(obj.getOrigin()));
    t.SetRotation(FromBt(obj.getRotation()));
    // What the transform reads back, so that only someone else's move counts as a jump.
    b->pos = t.position();
    b->rot = t.rotation();
  }
}

// --- the step ---

void PhysicsWorld::Step(float dt) {
  if (stepping_ || dt <= 0) return;
  if (Empty() && pairs_.empty()) {
    ++steps_;
    return;
  }
  stepping_ = true;
  Sync();
  SyncJoints();
  for (BodyRec* b : writeOrder_)
    if (b->inWorld && !b->wheels.empty()) {
      SimulateWheels(b, dt);
    }
  world_->stepSimulation(dt, 0, dt);
  ++steps_;
  WriteBack();
  synced_ = Now();  // the transforms now read what the world holds
  Report();
  stepping_ = false;
}

Physics::Stats PhysicsWorld::stats() const {
  Physics::Stats st;
  st.bodies = int(bodies_.size());
  for (auto& s : shapes_) {
    if (!s->collider) continue;
    if (s->wheel) {
      ++st.wheels;
    } else if (s->trigger) {
      ++st.triggers;
    } else if (!s->body) {
      ++st.staticColliders;
    }
  }
  st.touchingPairs = int(pairs_.size());
  st.steps = steps_;
  return st;
}

}  // namespace engine
