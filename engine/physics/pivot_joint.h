#pragma once
// Holds this object's rigid body to another at one point, as a hitch holds a trailer: the two
// anchor points stay together, and the bodies may turn against each other about the joint's
// axes (this object's x pitch, y yaw, z roll) up to the limits, pulled back towards the pose
// they had when the joint took hold by an angular spring. The joint holds while both bodies are
// dynamic; while either is kinematic it lets go, and it takes hold again from the poses of that
// moment. Linked bodies do not collide with each other.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Rigidbody;
struct JointRec;

class PivotJoint : public Component {
 public:
  Ref<Rigidbody> connectedBody;
  Vec3 anchor = {0, 0, 0};  // in this object's space
  // Degrees each way; 0 locks the axis.
  float pitchLimit = 0;
  float yawLimit = 0;
  float rollLimit = 0;
  // Newton metres per radian back towards the rest pose, and its damping; 0 leaves it free.
  float angularSpring = 0;
  float angularDamping = 0;

  // Whether the joint holds the two bodies now.
  bool holding() const;
  // Metres between the anchor on this body and where the connected body holds it.
  float separation() const;

  void OnEnable() override;
  void OnDisable() override;
  ~PivotJoint() override;

 private:
  friend class PhysicsWorld;
  JointRec* rec_ = nullptr;
};

}  // namespace engine
