#pragma once
// The vehicle the player drives now. Control passes between the truck, the job cars and the
// forklift by switching their controllers and bodies, and the package's active vehicle stays on
// the truck through a car job, so "driven" is read from the car itself: its controller is on and
// player-controlled and its body moves. A parked, frozen truck is never driven.
#include "packages/vehicle/CarController.h"

namespace game {

bool IsDriven(const vehicle::CarController* car);
// The package's active vehicle while it is driven, else the first driven car; null when the
// player drives nothing (everything frozen under a dialog, the level over).
vehicle::CarController* DrivenVehicle();

}  // namespace game
