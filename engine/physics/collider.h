#pragma once
// The base of every collider. A collider belongs to the nearest enabled rigid body on its object
// or a parent (a compound body); without one it is static and follows its transform. A trigger
// collider reports overlaps instead of pushing things apart.
#include <cstdint>

#include <memory>
#include "engine/component.h"

#include "engine/math.h"
#include "engine/physics/surface.h"

namespace engine {

class Rigidbody;
struct ShapeRec;

class Collider : public Component {
 public:
  bool isTrigger = false;
  // The ground this collider is to wheels rolling on it; empty: plain hard ground.
  std::shared_ptr<Surface> surface;

  // The body this collider moves with, or nullptr when it is static.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

 protected:
  // Wheels are not collision shapes; they ride on their body's raycasts instead.
  virtual bool isShape() const { return true; }

 private:
  friend class PhysicsWorld;
  ShapeRec* rec_ = nullptr;
  uint64_t serial_ = 0;  // new at each enabling, so a re-enabled collider starts fresh contacts
};

}  // namespace engine
