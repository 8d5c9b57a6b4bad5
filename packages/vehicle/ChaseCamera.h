#pragma once
// Follows a target from behind and above, late in the frame, easing towards its place. The sky
// is the camera object's engine::Skybox.
#include "engine/component.h"
#include "engine/math.h"

namespace vehicle {

class ChaseCamera : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  float distance = 6;           // behind the target, along its heading
  float height = 2.5f;          // above the target
  float lookHeight = 1;         // the point looked at, above the target's origin
  float smoothing = 6;          // how fast the camera closes on its place, 1/s; 0 snaps
  float rotationSmoothing = 4;  // how fast it swings round behind a turning target, 1/s

  void SetTarget(engine::GameObject* t);
  // Jumps to its place behind the target at once (after a target change or a teleport).
  void Snap();

  void LateUpdate() override;

 private:
  void Follow(float dt, bool snap);
  engine::ObjectId followed_;
  float heading_ = 0;  // degrees
};

}  // namespace vehicle
