#pragma once
// Follows a target from behind and above, late in the frame, easing towards its place, and keeps
// out of hills, walls and buildings on the way (CameraClearance). The sky is the camera object's
// engine::Skybox.
#include "engine/component.h"
#include "engine/math.h"
#include "packages/vehicle/CameraClearance.h"
#include "packages/vehicle/CameraView.h"

namespace vehicle {

class ChaseCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6;           // behind the target, along its heading
  float height = 2.5f;          // above the target
  float lookHeight = 1;         // the point looked at, above the target's origin
  float smoothing = 6;          // how fast the camera closes on its place, 1/s; 0 snaps
  float rotationSmoothing = 4;  // how fast it swings round behind a turning target, 1/s
  // Hills, walls and buildings on these layers keep the camera out (the followed vehicle and
  // anything physics moves never do).
  engine::LayerMask obstacleLayers = engine::Physics::kDefaultRaycastLayers;
  CameraClearanceRules clearance;

  void SetTarget(engine::GameObject* t);
  // Jumps to its place behind the target at once (after a target change or a teleport).
  void Snap();
  // A view the player picked, over the camera's own numbers and the vehicle's ChaseView; the
  // camera cuts to it on the next frame.
  void SetView(const CameraView& v);
  void ClearView();
  const CameraView* view() const { return hasView_ ? &view_ : nullptr; }

  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  engine::ObjectId followed_;
  float heading_ = 0;   // degrees
  engine::Vec3 place_;  // where it is easing to be, before keeping clear of the world
  engine::Vec3 shown_;  // where it last put itself
  CameraClearance clear_;
  CameraView view_;
  bool hasView_ = false;
  bool cut_ = false;
};

// Where a camera standing at `p` must be to stay out of `vehicle`'s own body, trailer and load:
// lifted over the top of whatever of them it stands in or under, `margin` clear, but never into
// an obstacle on `layers` above it.
engine::Vec3 OutOfOwnVehicle(engine::Vec3 p, const engine::GameObject* vehicle,
                             engine::LayerMask layers, float margin);

}  // namespace vehicle
