/*
 * Looks the time up afresh on each activation, keyed by the current level mode and ID; zero or
 * less blanks the label.
 */
#include "game/frontend/BestTimeTile.h"

#include "engine/registry.h"
#include "game/core/LevelTimes.h"
#include "game/core/PrefsManager.h"

namespace game {

void BestTimeTile::OnEnable() {
  if (!label) return;
  float best = PrefsManager::GetBestTime(PrefsManager::GetLevelMode(), ID);
  label->text = best > 0 ? "BEST " + ClockText(best) : "";
}

HAULER_COMPONENT(BestTimeTile) {
  t.Field("ID", &BestTimeTile::ID).Field("label", &BestTimeTile::label);
}

}  // namespace game
