/*
 * Compares the boost state with the previous frame's and enables the shake only on the change from
 * off to on, so a held boost cannot restart it.
 */
#include "game/world/BoostCamera.h"

#include "engine/registry.h"
#include "game/world/CameraShake.h"
#include "packages/vehicle/ActivePlayerVehicle.h"

namespace game {

void BoostCamera::Update() {
  auto* car = vehicle::ActivePlayerVehicle::Get();
  const bool boosting = car && car->boosting();
  if (boosting && !wasBoosting_ && shake && !shake->enabled()) shake->SetEnabled(true);
  wasBoosting_ = boosting;
}

HAULER_COMPONENT(BoostCamera) {
  t.Field("shake", &BoostCamera::shake);
}

}  // namespace game
