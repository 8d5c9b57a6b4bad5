#pragma once
// The broadphase of the world: Bullet's two-tree one, with static colliders put straight into the
// tree of things that do not move. Bullet would put each new object into the moving tree first and
// move it over a step later, two inserts each; a scene of many static colliders then pays twice on
// load and again on every pair search until they have moved. Only physics_world.cpp includes this.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

struct StaticAwareBroadphase : btDbvtBroadphase {
  StaticAwareBroadphase() {
    // Static colliders never move by themselves: the fixed tree is not reshuffled by a percentage
    // every step.
    m_fupdates = 0;
  }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                 void* userPtr, int group, int mask,
                                 btDispatcher* dispatcher) override {
    auto* object = static_cast<const btCollisionObject*>(userPtr);
    if (!object || !(object->getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT))
      return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask,
                                           dispatcher);
    void* memory = btAlignedAlloc(sizeof(btDbvtProxy), 16);
    auto* proxy = new (memory) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    proxy->stage = STAGECOUNT;
    proxy->m_uniqueId = ++m_gid;
    proxy->leaf = m_sets[1].insert(aabb, proxy);
    proxy->links[0] = nullptr;
    proxy->links[1] = m_stageRoots[STAGECOUNT];
    if (m_stageRoots[STAGECOUNT]) m_stageRoots[STAGECOUNT]->links[0] = proxy;
    m_stageRoots[STAGECOUNT] = proxy;
    joined_.push_back(proxy);
    return proxy;
  }

  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    if (!joined_.empty())
      joined_.erase(std::remove(joined_.begin(), joined_.end(), proxy), joined_.end());
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
  }

  // Once the static colliders that joined are all in: each one's pairs with what it overlaps in
  // both trees (a body at rest has moved to the fixed one too); the world's filter turns static
  // against static away.
  void Settle() {
    if (joined_.empty()) return;
    for (btDbvtProxy* proxy : joined_) {
      PairWith collider{this, proxy};
      btDbvtVolume aabb = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
      m_sets[0].collideTV(m_sets[0].m_root, aabb, collider);
      m_sets[1].collideTV(m_sets[1].m_root, aabb, collider);
    }
    joined_.clear();
  }

 private:
  std::vector<btDbvtProxy*> joined_;  // static ones waiting for Settle
  struct PairWith : btDbvt::ICollide {
    btDbvtBroadphase* broadphase;
    btDbvtProxy* proxy;
    PairWith(btDbvtBroadphase* b, btDbvtProxy* p) : broadphase(b), proxy(p) {}
    void Process(const btDbvtNode* leaf) override {
      auto* other = static_cast<btDbvtProxy*>(leaf->data);
      if (other == proxy) return;
      btDbvtProxy* a = proxy;
      btDbvtProxy* b = other;
      if (a > b) std::swap(a, b);
      broadphase->m_paircache->addOverlappingPair(a, b);
      ++broadphase->m_newpairs;
    }
  };
};

}  // namespace engine
