/*
 * Feeds a car with the controls that a PathDriver computes. Start turns the waypoints into a path,
 * and each fixed step copies the public settings into the driver and passes its answer to
 * SetInput.
 */
#include "packages/vehicle/AiDriver.h"

#include "engine/game_object.h"
#include "engine/registry.h"

namespace vehicle {

CarController* AiDriver::Car() const {
  if (car) return car.get();
  return gameObject()->GetComponentInParent<CarController>();
}

void AiDriver::SetPath(const std::vector<engine::Vec3>& points) {
  driver_.SetPath(points);
}

void AiDriver::Start() {
  // A path given through SetPath before Start wins over the waypoints.
  if (!driver_.path().empty() || waypoints.empty()) return;
  std::vector<engine::Vec3> points;
  // Positions are copied once and empty references skipped, so moving a waypoint later does not
  // bend the path.
  for (auto& w : waypoints)
    if (w) points.push_back(w->transform.position());
  driver_.SetPath(points);
}

void AiDriver::FixedUpdate() {
  CarController* c = Car();
  if (!c) return;
  DriverSettings& s = driver_.settings;
  s.targetSpeed = targetSpeed;
  s.cornerAccel = cornerAccel;
  s.brakeAccel = brakeAccel;
  s.loop = loop;
  s.reverse = reverse;
  if (!driving) {
    // The pedal is pressed above 1.1 m/s and left to the handbrake below that, because
    // CarController treats the brake pedal as reverse at 1 m/s and under.
    c->SetInput({.brake = c->forwardSpeed() > 1.1f ? 1.0f : 0.0f, .handbrake = true});
    return;
  }
  c->SetInput(driver_.Step(*c));
}

// A driver taken off the car leaves it braking, not running on.
void AiDriver::OnDisable() {
  // The handbrake alone is set: with no further steps from here, a held brake pedal would end up
  // driving the car backwards.
  if (CarController* c = Car()) c->SetInput({.handbrake = true});
}

HAULER_COMPONENT(AiDriver) {
  t.Field("car", &AiDriver::car)
      .Field("waypoints", &AiDriver::waypoints)
      .Field("targetSpeed", &AiDriver::targetSpeed)
      .Field("cornerAccel", &AiDriver::cornerAccel)
      .Field("brakeAccel", &AiDriver::brakeAccel)
      .Field("loop", &AiDriver::loop)
      .Field("reverse", &AiDriver::reverse)
      .Field("driving", &AiDriver::driving)
      .Probe("arrived", [](const AiDriver& d) { return d.arrived(); })
      .Probe("plannedSpeed", [](const AiDriver& d) { return d.driver().plannedSpeed(); })
      .Op("SetTargetSpeed", &AiDriver::SetTargetSpeed)
      .Op("StartDriving", &AiDriver::StartDriving)
      .Op("StopDriving", &AiDriver::StopDriving);
}

}  // namespace vehicle
