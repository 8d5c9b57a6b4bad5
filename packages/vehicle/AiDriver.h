#pragma once
// A computer driver on a car: drives it along a path of waypoint objects (or points given in
// code) at a target speed, slowing for bends, and stops at the end unless the path loops. The
// car must not be player controlled; the driver puts its controls on it with SetInput.
// With `fullPhysicsRadius` set, a car farther than that from the player's vehicle glides: its
// body and colliders leave the physics world (it touches and triggers nothing meanwhile) and it
// follows the path at the planned speed, held at its ride height over the ground by a ray about
// once a second; once the player comes near it drives on the physics again at that speed.
#include <vector>

#include "engine/component.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/PathDriver.h"
#include "packages/vehicle/WheelVisual.h"

namespace vehicle {

class AiDriver : public engine::Component {
 public:
  engine::Ref<CarController> car;  // empty: the car on this object or its nearest parent
  std::vector<engine::Ref<engine::GameObject>> waypoints;  // read when the driver starts
  float targetSpeed = 30;                                  // km/h
  float cornerAccel = 2.5f;                                // m/s^2 sideways in bends
  float brakeAccel = 2.5f;                                 // m/s^2 planned braking
  bool loop = false;
  bool reverse = false;
  bool driving = true;          // false holds the car still where it is
  float fullPhysicsRadius = 0;  // m from the player's vehicle; 0 always drives on the physics
  float glideAccel = 2.0f;      // m/s^2 a gliding car speeds up at

  // Replaces the path (the waypoints are not read again) and starts it from its beginning.
  void SetPath(const std::vector<engine::Vec3>& points);
  void SetTargetSpeed(float kmh) { targetSpeed = kmh; }
  void StartDriving() { driving = true; }
  void StopDriving() { driving = false; }
  bool arrived() const { return driver_.arrived(); }
  const PathDriver& driver() const { return driver_; }
  bool gliding() const { return gliding_; }

  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  CarController* Car() const;
  bool ShouldGlide(CarController& car) const;
  void StartGlide(CarController& car);
  void Glide(CarController& car, float dt);
  void StopGlide(CarController& car);

  PathDriver driver_;
  bool gliding_ = false;
  float glideSpeed_ = 0;     // m/s
  float rideHeight_ = -1;    // m of the car's origin over the ground when the glide began
  float groundY_ = 0;        // the ground under it when last looked at
  float sinceProbe_ = 0;     // s since then
  float wheelbase_ = 0.5f;   // m between the axles, measured when the glide began
  float pendingSpeed_ = -1;  // m/s to hand to the body once it is dynamic again
  std::vector<engine::Ref<engine::Component>> parked_;  // body and colliders off for the glide
  std::vector<engine::Ref<WheelVisual>> tyres_;         // rolled by hand meanwhile
};

}  // namespace vehicle
