/*
 * Tells which car the player controls, from the state of the car itself. DrivenVehicle applies the
 * IsDriven test to the package's active vehicle first and searches the scene only when that one
 * fails.
 */
#include "game/mission/DrivenVehicle.h"

#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game {

bool IsDriven(const vehicle::CarController* car) {
  if (!car || !car->isActiveAndEnabled() || !car->playerControlled) return false;
  const engine::Rigidbody* body = car->rigidbody();
  return body && body->isActiveAndEnabled() && !body->isKinematic;
}

vehicle::CarController* DrivenVehicle() {
  vehicle::CarController* active = vehicle::ActivePlayerVehicle::Get();
  // During a car job the active vehicle can be the frozen truck, which fails here, so the scan
  // finds the job car.
  if (IsDriven(active)) return active;
  for (vehicle::CarController* car :
       engine::Engine::Get().FindObjectsOfType<vehicle::CarController>())
    if (IsDriven(car)) return car;
  return nullptr;
}

}  // namespace game
