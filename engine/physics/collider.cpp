/*
 * Enters and removes colliders from the physics world as they are enabled and disabled, and finds
 * the body each moves with.
 */
#include "engine/physics/collider.h"

#include "engine/game_object.h"
#include "engine/physics/bullet_world.h"
#include "engine/registry.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  // Once resolved, a null body means static, so the parents are not searched.
  if (rec_ && rec_->resolved) return rec_->body ? rec_->body->rb : nullptr;
  // Not built yet (or not in the world): the nearest body that is.
  for (GameObject* g = gameObject(); g; g = g->parent())
    for (auto& c : g->components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable() {
  PhysicsWorld::Get().Remove(this);
}

Collider::~Collider() {
  // A collider destroyed while still recorded must leave, or its record would keep a dangling
  // pointer.
  if (rec_) PhysicsWorld::Get().Remove(this);
}

HAULER_COMPONENT(BoxCollider) {
  t.Field("isTrigger", &BoxCollider::isTrigger)
      .Field("size", &BoxCollider::size)
      .Field("center", &BoxCollider::center)
      .Field("surface", &BoxCollider::surface);
}

}  // namespace engine
