#pragma once
// Driving from outside the game loop: the scenario runner and tests hold driving inputs on the
// input layer and read a vehicle's speed and position.
#include "engine/game_object.h"
#include "packages/vehicle/CarController.h"

namespace vehicle {

// Sets the driving axes and buttons; they hold until changed or released.
void HoldDriveInput(const DriveInput& in);
void ReleaseDriveInput();

// The car controller on the object or its nearest parent, else the first one below it.
CarController* FindCar(engine::GameObject* g);
// km/h: the car's speed, or the speed of the object's rigid body; 0 when it has neither.
float SpeedOf(engine::GameObject* g);
engine::Vec3 PositionOf(engine::GameObject* g);

}  // namespace vehicle
