#include "game/frontend/LevelSelectionManager.h"

#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/core/PrefsManager.h"

namespace game {

void LevelSelectionManager::SetLevelValue(int lValue) {
  PrefsManager::SetCurrentLevel(lValue);
}

void LevelSelectionManager::LoadGamePlay() {
  // The selection screens' banner stays on the menus: over play it would cover the controls.
  AdMob_ZQ::DestroyBanner();
  engine::SceneManager::LoadScene(2);
}

HAULER_COMPONENT(LevelSelectionManager) {
  t.Op("SetLevelValue", &LevelSelectionManager::SetLevelValue)
      .Op("LoadGamePlay", &LevelSelectionManager::LoadGamePlay);
}

}  // namespace game
