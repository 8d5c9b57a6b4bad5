/*
 * Copies the active vehicle's position and rotation every frame; while there is none, the object
 * stays where it was.
 */
#include "game/world/FollowPlayerVehicle.h"

#include "engine/registry.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game {

void FollowPlayerVehicle::Update() {
  auto* car = vehicle::ActivePlayerVehicle::Get();
  if (!car) return;
  transform().SetPosition(car->transform().position());
  transform().SetRotation(car->transform().rotation());
}

HAULER_COMPONENT(FollowPlayerVehicle) {}

}  // namespace game
