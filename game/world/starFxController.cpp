/*
 * Runs a countdown that switches on the next star each time it expires, then sets isEnd, which
 * stops Update until Reset rearms it.
 */
#include "game/world/starFxController.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace game {

void starFxController::Awake() {
  myStarFxController = engine::Ref<starFxController>(this);
}

void starFxController::Start() {
  Reset();
}

void starFxController::Reset() {
  // Always the first three stars, whatever `ea` says.
  for (size_t i = 0; i < 3; ++i)
    if (i < starFX.size() && starFX[i]) starFX[i]->SetActive(false);
  currentEa = 0;
  isEnd = false;
  currentDelay = delay;
}

void starFxController::Update() {
  if (isEnd) return;
  currentDelay -= engine::Time::deltaTime;
  if (currentDelay > 0) return;
  // Tested before showing, so the end costs its own delay: with ea 2 and delay 0.5, stars come at
  // about 0.5 and 1.0 seconds and the end at about 1.5.
  if (currentEa >= ea) {  // a negative ea from scene data ends at once
    isEnd = true;
    currentEa = 0;
    currentDelay = delay;
    return;
  }
  currentDelay = delay;
  // A missing or empty slot still uses up its turn, since currentEa advances either way; the
  // warning comes once per component, even across Reset.
  if (currentEa >= 0 && size_t(currentEa) < starFX.size() && starFX[size_t(currentEa)]) {
    starFX[size_t(currentEa)]->SetActive(true);
  } else if (!warned_) {
    warned_ = true;
    engine::LogWarning("starFxController on '" + name() + "': no star " +
                       std::to_string(currentEa) + " to show");
  }
  currentEa += 1;
}

HAULER_COMPONENT(starFxController) {
  t.Field("starFX", &starFxController::starFX)
      .Field("ea", &starFxController::ea)
      .Field("delay", &starFxController::delay)
      .Field("currentEa", &starFxController::currentEa)
      .Field("currentDelay", &starFxController::currentDelay)
      .Field("isEnd", &starFxController::isEnd)
      .Op("Reset", &starFxController::Reset);
}

}  // namespace game
