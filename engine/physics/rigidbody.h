#pragma once
// A rigid body: moves its object under gravity, forces and contacts. Its shape is made of the
// colliders on its object and on children that carry no body of their own. A kinematic body is
// moved by its transform and pushes dynamic bodies without being pushed back. The public fields
// can be changed at any time; the next physics step applies them.
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct BodyRec;

// The engine's constraint flags.
namespace constraints {
inline constexpr int kNone = 0;
inline constexpr int kFreezePositionX = 2;
inline constexpr int kFreezePositionY = 4;
inline constexpr int kFreezePositionZ = 8;
inline constexpr int kFreezeRotationX = 16;
inline constexpr int kFreezeRotationY = 32;
inline constexpr int kFreezeRotationZ = 64;
inline constexpr int kFreezePosition = 14;
inline constexpr int kFreezeRotation = 112;
inline constexpr int kFreezeAll = 126;
}  // namespace constraints

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;             // linear damping, 1/s
  float angularDrag = 0.05f;  // angular damping, 1/s
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = constraints::kNone;
  Vec3 centerOfMass = {0, 0, 0};  // in object space
  float friction = 0.6f;
  float bounciness = 0;

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(Vec3 w);
  Vec3 GetPointVelocity(Vec3 worldPoint) const;
  // The body's pose as the physics world holds it (the transform's after each step).
  Vec3 position() const;
  Quat rotation() const;

  // Forces last until the end of the next physics step; impulses change the velocity at once.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // Moves the object; a kinematic body sweeps there over the next step, pushing what it meets.
  // A dynamic body at rest for a while sleeps: the world stops simulating it until something
  // touches, moves or pushes it. Its trigger and collision stays go on while it sleeps.
  bool IsSleeping() const;
  void WakeUp();

  void MovePosition(Vec3 worldPosition);
  void MoveRotation(Quat worldRotation);

  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorld;
  BodyRec* rec_ = nullptr;
  uint64_t serial_ = 0;
};

}  // namespace engine
