#pragma once
// A computer driver on a car: drives it along a path of waypoint objects (or points given in
// code) at a target speed, slowing for bends, and stops at the end unless the path loops. The
// car must not be player controlled; the driver puts its controls on it with SetInput.
#include <vector>

#include "engine/component.h"
#include "packages/vehicle/CarController.h"
#include "packages/vehicle/PathDriver.h"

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
  bool driving = true;  // false holds the car still where it is

  // Replaces the path (the waypoints are not read again) and starts it from its beginning.
  void SetPath(const std::vector<engine::Vec3>& points);
  void SetTargetSpeed(float kmh) { targetSpeed = kmh; }
  void StartDriving() { driving = true; }
  void StopDriving() { driving = false; }
  bool arrived() const { return driver_.arrived(); }
  const PathDriver& driver() const { return driver_; }

  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  CarController* Car() const;
  PathDriver driver_;
};

}  // namespace vehicle
