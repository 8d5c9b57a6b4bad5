#pragma once
// The car the player drives now: one at a time, set by the game when it hands over control. The
// first player-controlled car to be enabled takes the place while it is empty.
#include "packages/vehicle/CarController.h"

namespace vehicle {

class ActivePlayerVehicle {
 public:
  // Empty once that car is destroyed.
  static CarController* Get();
  static void Set(CarController* car);
  static void Clear();
};

}  // namespace vehicle
