// Trigger and collision reports: which collider pairs touch after a step, compared with the
// pairs of the step before, delivered in pair order to every component concerned.
#include <algorithm>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/bullet_world.h"
#include "engine/registry.h"

namespace engine {

namespace {

// A contact this close still counts as touching (resting bodies hover around zero).
constexpr float kSolidTouch = 0.01f;
constexpr float kTriggerTouch = 0.0f;

ShapeRec* Pick(const ObjectInfo& info, int childIndex) {
  if (info.shape) return info.shape;
  if (!info.body || info.body->solids.empty()) return nullptr;
  if (childIndex >= 0 && childIndex < int(info.body->solids.size()))
    return info.body->solids[size_t(childIndex)];
  return info.body->solids[0];
}

Vec3 BodyVelocity(const ShapeRec* s) {
  if (!s || !s->body || !s->body->body) return {};
  return FromBt(s->body->body->getLinearVelocity());
}

void FillOther(Collision& c, Collider* other) {
  c.collider = other;
  c.gameObject = other->gameObject();
  c.transform = &other->transform();
  c.rigidbody = other->attachedRigidbody();
}

bool Before(uint64_t a1, uint64_t b1, uint64_t a2, uint64_t b2) {
  return a1 != a2 ? a1 < a2 : b1 < b2;
}

// Callbacks run so far: until the first one, nothing can have added a receiver.
uint64_t g_callbacks = 0;

template <class F>
void Guard(Component* c, const char* what, F&& f) {
  ++g_callbacks;
  try {
    f();
  } catch (const std::exception& e) {
    LogException(std::string(what) + " of " + std::string(c->typeName()) + " on '" + c->name() +
                 "': " + e.what());
  }
}

// Types that declare no trigger or collision callback are skipped; unregistered ones are not.
bool Receives(const Component* c) {
  const TypeInfo* t = c->typeInfo();
  return !t || t->receivesContacts;
}

bool AnyReceiver(const GameObject* g) {
  for (auto& c : g->components())
    if (Receives(c.get())) return true;
  return false;
}

// Someone on the collider's object or its body's object hears about this shape's contacts.
// Looked up again only once components or objects were added, removed or moved, or the shape
// changed bodies.
bool Heard(ShapeRec* s) {
  uint64_t version = GameObject::hierarchyVersion();
  uint64_t body = s->body ? s->body->serial : 0;
  if (s->heardVersion == version && s->heardBody == body) return s->heard;
  const GameObject* own = s->collider->gameObject();
  const GameObject* bodyObject = s->body && s->body->rb ? s->body->rb->gameObject() : nullptr;
  s->heard = AnyReceiver(own) || (bodyObject && bodyObject != own && AnyReceiver(bodyObject));
  s->heardVersion = version;
  s->heardBody = body;
  return s->heard;
}

// Every component of the collider's object, then of its body's object when that is another one.
void DeliverSide(Collider& self, Collider& other, ContactPhase phase, bool trigger,
                 const Collision& collision) {
  GameObject* own = self.gameObject();
  Rigidbody* rb = self.attachedRigidbody();
  GameObject* bodyObject = rb ? rb->gameObject() : nullptr;
  Ref<Collider> otherRef(&other);
  for (GameObject* g : {own, bodyObject == own ? nullptr : bodyObject}) {
    if (!g || !g->activeInHierarchy() || g->destroyRequested() || !AnyReceiver(g)) continue;
    // A snapshot: callbacks may add or destroy components while we walk.
    for (Component* c : g->GetComponents<Component>()) {
      if (!otherRef) return;
      if (!g->activeInHierarchy()) break;
      if (!Receives(c)) continue;
      if (trigger) {
        switch (phase) {
          case ContactPhase::Enter:
            Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
            break;
          case ContactPhase::Stay:
            Guard(c, "OnTriggerStay", [&] { c->OnTriggerStay(other); });
            break;
          case ContactPhase::Exit:
            Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
            break;
        }
      } else {
        switch (phase) {
          case ContactPhase::Enter:
            Guard(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(collision); });
            break;
          case ContactPhase::Stay:
            Guard(c, "OnCollisionStay", [&] { c->OnCollisionStay(collision); });
            break;
          case ContactPhase::Exit:
            Guard(c, "OnCollisionExit", [&] { c->OnCollisionExit(collision); });
            break;
        }
      }
    }
  }
}

}  // namespace

// Still the collider the pair was found with, and not on its way out.
bool PhysicsWorld::InWorld(const Collider* c, uint64_t serial) {
  return c && c->rec_ && c->serial_ == serial && !c->gameObject()->destroyRequested();
}

void PhysicsWorld::Deliver(Collider& a, Collider& b, ContactPhase phase, bool trigger,
                           const Collision* forA, const Collision* forB) {
  Collision ca, cb;
  if (!forA) {
    FillOther(ca, &b);
    Rigidbody* ra = a.attachedRigidbody();
    Rigidbody* rb = b.attachedRigidbody();
    Vec3 va = ra ? ra->velocity() : Vec3{};
    Vec3 vb = rb ? rb->velocity() : Vec3{};
    ca.relativeVelocity = vb - va;
    forA = &ca;
  }
  if (!forB) {
    FillOther(cb, &a);
    cb.relativeVelocity = -forA->relativeVelocity;
    forB = &cb;
  }
  Ref<Collider> ra(&a), rb(&b);
  DeliverSide(a, b, phase, trigger, *forA);
  if (ra && rb) DeliverSide(b, a, phase, trigger, *forB);
}

// Gather: one pair per touching manifold, in the order Bullet keeps them.
void PhysicsWorld::GatherPairs() {
  current_.clear();
  currentReports_.clear();
  int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    ObjectInfo i0 = Describe(m->getBody0());
    ObjectInfo i1 = Describe(m->getBody1());
    bool trigger = i0.trigger || i1.trigger;
    float touch = trigger ? kTriggerTouch : kSolidTouch;
    int first = -1;
    for (int k = 0; k < np && first < 0; ++k)
      if (m->getContactPoint(k).getDistance() <= touch) first = k;
    if (first < 0) continue;
    const btManifoldPoint& p0 = m->getContactPoint(first);
    ShapeRec* s0 = Pick(i0, p0.m_index0);
    ShapeRec* s1 = Pick(i1, p0.m_index1);
    if (!s0 || !s1 || s0 == s1) continue;
    Pair& pr = current_.emplace_back();
    bool swap = s0->serial > s1->serial;
    pr.sa = swap ? s1 : s0;
    pr.sb = swap ? s0 : s1;
    pr.a = pr.sa->serial;
    pr.b = pr.sb->serial;
    pr.trigger = trigger;
    pr.heard = Heard(s0) || Heard(s1);
    if (!trigger && pr.heard) {
      pr.report = int(currentReports_.size());
      PairReport& rep = currentReports_.emplace_back();
      // Contacts as seen by body 0 of the manifold; the normal points from body 1 towards it.
      Collision& c0 = swap ? rep.forB : rep.forA;
      Collision& c1 = swap ? rep.forA : rep.forB;
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        if (p.getDistance() > touch) continue;
        btVector3 nrm = p.m_normalWorldOnB;
        btVector3 at = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
        if (c0.contactCount < Collision::kMaxContacts) {
          c0.contacts[c0.contactCount++] = {FromBt(at), FromBt(nrm), p.getDistance()};
          c1.contacts[c1.contactCount++] = {FromBt(at), FromBt(-nrm), p.getDistance()};
        }
        c0.impulse += FromBt(nrm * p.getAppliedImpulse());
        c1.impulse -= FromBt(nrm * p.getAppliedImpulse());
      }
    }
  }
}

// Merge: pair order, one entry per two colliders (compound parts give several manifolds). The
// order is sorted as indices, so each pair (a few hundred bytes) is copied once.
void PhysicsWorld::MergePairs() {
  order_.resize(current_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = uint32_t(i);
  std::stable_sort(order_.begin(), order_.end(), [this](uint32_t x, uint32_t y) {
    return Before(current_[x].a, current_[x].b, current_[y].a, current_[y].b);
  });
  merged_.clear();
  for (uint32_t r : order_) {
    const Pair& next = current_[r];
    if (!merged_.empty() && merged_.back().a == next.a && merged_.back().b == next.b) {
      Pair& into = merged_.back();
      if (into.report < 0 || next.report < 0) continue;
      PairReport& to = currentReports_[size_t(into.report)];
      const PairReport& from = currentReports_[size_t(next.report)];
      for (auto [dst, src] : {std::pair{&to.forA, &from.forA}, std::pair{&to.forB, &from.forB}}) {
        for (int k = 0; k < src->contactCount && dst->contactCount < Collision::kMaxContacts; ++k)
          dst->contacts[dst->contactCount++] = src->contacts[k];
        dst->impulse += src->impulse;
      }
      continue;
    }
    merged_.push_back(next);
  }
  current_.swap(merged_);
  for (Pair& pr : current_) {
    pr.ca = Ref<Collider>(pr.sa->collider);
    pr.cb = Ref<Collider>(pr.sb->collider);
    if (pr.report < 0) continue;  // a trigger, or tracked for its enter and exit but unheard
    PairReport& rep = currentReports_[size_t(pr.report)];
    FillOther(rep.forA, pr.sb->collider);
    FillOther(rep.forB, pr.sa->collider);
    Vec3 rel = BodyVelocity(pr.sb) - BodyVelocity(pr.sa);
    rep.forA.relativeVelocity = rel;
    rep.forB.relativeVelocity = -rel;
  }
}

// Deliver: this step's pairs against the last step's, both in pair order: enter, stay, exit.
// Delivery may change the world (even reset it), so it works on lists of its own.
void PhysicsWorld::DeliverPairs() {
  std::vector<Pair> prev, cur;
  std::vector<PairReport> prevReports, curReports;
  prev.swap(pairs_);
  cur.swap(current_);
  prevReports.swap(reports_);
  curReports.swap(currentReports_);
  struct Event {
    const Pair* pair;
    ContactPhase phase;
  };
  // Triggers carry no collision; a pair nobody heard when it was found gets its colliders only
  // (a listener added since then still learns who it touched).
  Collision bareA, bareB;
  std::vector<Event> events;
  events.reserve(cur.size() + prev.size());
  size_t i = 0, j = 0;
  while (i < prev.size() || j < cur.size()) {
    if (j >= cur.size() || (i < prev.size() && Before(prev[i].a, prev[i].b, cur[j].a, cur[j].b))) {
      events.push_back({&prev[i++], ContactPhase::Exit});
    } else if (i >= prev.size() || Before(cur[j].a, cur[j].b, prev[i].a, prev[i].b)) {
      events.push_back({&cur[j++], ContactPhase::Enter});
    } else {
      events.push_back({&cur[j++], ContactPhase::Stay});
      ++i;
    }
  }
  uint64_t generation = generation_;
  const uint64_t callbacksBefore = g_callbacks;
  for (const Event& e : events) {
    const Pair& pr = *e.pair;
    // Nobody on either side listens (as of this step's gather), and no callback has run since
    // that could have added a listener: a resting pile of quiet bodies costs nothing here.
    if (!pr.heard && e.phase != ContactPhase::Exit && g_callbacks == callbacksBefore) continue;
    const std::vector<PairReport>& reports =
        e.phase == ContactPhase::Exit ? prevReports : curReports;
    if (pr.report < 0 && !pr.trigger && pr.ca && pr.cb) {
      bareA = bareB = Collision{};
      FillOther(bareA, pr.cb.get());
      FillOther(bareB, pr.ca.get());
    }
    const Collision& forA = pr.report >= 0 ? reports[size_t(pr.report)].forA : bareA;
    const Collision& forB = pr.report >= 0 ? reports[size_t(pr.report)].forB : bareB;
    Collider* a = pr.ca.get();
    Collider* b = pr.cb.get();
    // A collider that left the world (or joined it again) since the pair was found.
    bool aIn = InWorld(a, pr.a);
    bool bIn = InWorld(b, pr.b);
    if (e.phase == ContactPhase::Exit) {
      if (aIn && b) DeliverSide(*a, *b, ContactPhase::Exit, pr.trigger, forA);
      if (bIn && pr.ca && pr.cb) DeliverSide(*b, *a, ContactPhase::Exit, pr.trigger, forB);
      continue;
    }
    if (!aIn || !bIn) continue;
    DeliverSide(*a, *b, e.phase, pr.trigger, forA);
    if (InWorld(pr.ca.get(), pr.a) && InWorld(pr.cb.get(), pr.b))
      DeliverSide(*b, *a, e.phase, pr.trigger, forB);
  }
  if (generation != generation_) return;  // the world was reset meanwhile
  pairs_.swap(cur);
  reports_.swap(curReports);
  prev.clear();
  prevReports.clear();
  current_.swap(prev);  // keeps its buffers for the next step
  currentReports_.swap(prevReports);
}

void PhysicsWorld::Report() {
  GatherPairs();
  MergePairs();
  DeliverPairs();
}

}  // namespace engine
