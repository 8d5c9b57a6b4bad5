/*
 * Writes driving inputs to the shared input layer and reads speed and position back from a
 * vehicle's objects. Nothing is kept here, so held inputs live in the input layer alone.
 */
#include "packages/vehicle/Driving.h"

#include "engine/input.h"
#include "packages/vehicle/DriveAxes.h"

namespace vehicle {

void HoldDriveInput(const DriveInput& in) {
  using engine::Input;
  Input::SetAxis(vehicle::axis::kThrottle, in.throttle);
  Input::SetAxis(vehicle::axis::kBrake, in.brake);
  Input::SetAxis(vehicle::axis::kSteer, in.steer);
  Input::SetButton(engine::button::kHandbrake, in.handbrake);
  Input::SetButton(engine::button::kNitrous, in.nitrous);
}

void ReleaseDriveInput() {
  // A default DriveInput is all zero and false, so this overwrites each axis and button a hold can
  // set.
  HoldDriveInput({});
}

CarController* FindCar(engine::GameObject* g) {
  if (!g) return nullptr;
  if (auto* c = g->GetComponentInParent<CarController>()) return c;
  return g->GetComponentInChildren<CarController>(true);
}

float SpeedOf(engine::GameObject* g) {
  // speed() is already in km/h; the body's velocity below is in m/s, so 10 m/s reads 36.
  if (CarController* c = FindCar(g)) return c->speed();
  if (g)
    if (auto* rb = g->GetComponentInParent<engine::Rigidbody>())
      return engine::Length(rb->velocity()) * 3.6f;
  return 0;
}

engine::Vec3 PositionOf(engine::GameObject* g) {
  return g ? g->transform.position() : engine::Vec3{};
}

}  // namespace vehicle
