#pragma once
// What a collision report carries: the other collider, its object and body, and where they touch.
#include "engine/math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vec3 point;
  Vec3 normal;  // points from the other collider towards the one receiving the report
  float separation = 0;
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other collider's body; nullptr for a static collider
  Transform* transform = nullptr;    // of gameObject
  Vec3 relativeVelocity;             // the other side's velocity minus the receiver's
  Vec3 impulse;                      // total impulse the solver applied at the contacts last step
  ContactPoint contacts[kMaxContacts];
  int contactCount = 0;

  const ContactPoint& GetContact(int i) const { return contacts[i]; }
};

// Report phases for the synthetic reports scripts and tests can send.
enum class ContactPhase { Enter, Stay, Exit };

}  // namespace engine
