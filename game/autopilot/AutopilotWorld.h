#pragma once
// What the autopilot reads of the level: the vehicle under the player's control, the parking
// slots open now, the finish line and the level's route, all as the player would see them.
#include <vector>

#include "engine/game_object.h"
#include "engine/math.h"
#include "packages/vehicle/CarController.h"

namespace game::autopilot {

// On the ground plane.
engine::Vec3 Flat(engine::Vec3 v);
engine::Vec3 FlatForward(const engine::Transform& t);

// The player's vehicle now: an enabled, player-controlled car on a moving body, the package's
// active vehicle first.
vehicle::CarController* ActiveCar();
// Active "park" triggers with their collider enabled, nearest to `from` first.
std::vector<engine::GameObject*> OpenSlots(engine::Vec3 from);
// Centre of a slot's trigger volume.
engine::Vec3 SlotCentre(engine::GameObject& slot);
// The active "Finish" trigger of the level, if any.
engine::GameObject* Finish();
// The waypoints of the level's route for the truck (empty when it has none).
std::vector<engine::Vec3> RoutePoints(float* speed);
// The car's steering reference (the axle that does not steer) and its offset behind the origin.
engine::Vec3 Pivot(const vehicle::CarController& car);
float PivotBehind(const vehicle::CarController& car);

}  // namespace game::autopilot
