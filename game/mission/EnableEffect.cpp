/*
 * Activates the assigned Effect object on request; with none assigned it logs a warning naming its
 * own object and does nothing more.
 */
#include "game/mission/EnableEffect.h"

#include "engine/log.h"
#include "engine/registry.h"

namespace game {

void EnableEffect::EnableFinsihEffect() {
  if (!Effect) {
    engine::LogWarning("EnableEffect on '" + name() + "': no Effect assigned");
    return;
  }
  Effect->SetActive(true);
}

HAULER_COMPONENT(EnableEffect) {
  t.Field("Effect", &EnableEffect::Effect)
      .Op("EnableFinsihEffect", &EnableEffect::EnableFinsihEffect);
}

}  // namespace game
