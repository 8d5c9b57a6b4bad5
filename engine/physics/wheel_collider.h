#pragma once
// A wheel: a suspension ray cast down the body's up axis from the wheel's object, a spring and
// damper that hold the body up, and tyre friction that drives, brakes and steers it. A wheel
// only acts while enabled on a dynamic body; a disabled wheel neither grips nor holds the body.
#include "engine/physics/collider.h"

namespace engine {

struct WheelHit {
  Vec3 point;
  Vec3 normal;
  Vec3 forwardDir;
  Vec3 sidewaysDir;
  float force = 0;         // suspension force, N
  float forwardSlip = 0;   // ground speed along the wheel minus the wheel's rolling speed, m/s
  float sidewaysSlip = 0;  // ground speed across the wheel, m/s
  Collider* collider = nullptr;
  const Surface* surface = nullptr;  // the ground collider's surface, if it names one
};

class WheelCollider : public Collider {
 public:
  float radius = 0.4f;
  float suspensionDistance = 0.25f;  // travel below the wheel's object, fully extended
  float spring = 35000;              // N per metre of compression
  float damper = 4500;               // N per metre per second
  float forwardFriction = 1.0f;      // tyre friction coefficient along the wheel
  float sidewaysFriction = 1.0f;     // and across it
  // Where tyre forces act: 0 at the height of the centre of mass (no body roll), 1 at the ground.
  float rollInfluence = 0.1f;
  Vec3 center = {0, 0, 0};

  float motorTorque = 0;  // N m; positive drives forward
  float brakeTorque = 0;  // N m
  float steerAngle = 0;   // degrees about the body's up axis; positive turns right

  bool isGrounded() const { return grounded_; }
  // False while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const {
    if (grounded_) hit = hit_;
    return grounded_;
  }
  float rpm() const { return rpm_; }
  float compression() const { return compression_; }  // 0..suspensionDistance
  // Centre and rotation of the wheel's visible tyre (steer and spin included).
  void GetWorldPose(Vec3& position, Quat& rotation) const;

  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  bool isShape() const override { return false; }

  bool grounded_ = false;
  WheelHit hit_;
  float compression_ = 0;
  float rpm_ = 0;
  float spinDegrees_ = 0;
};

}  // namespace engine
