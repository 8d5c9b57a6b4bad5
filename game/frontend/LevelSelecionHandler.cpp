#include "game/frontend/LevelSelecionHandler.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "game/ads/AdMob_ZQ.h"
#include "game/core/PrefsManager.h"
#include "game/frontend/ClickSound.h"

namespace game {
namespace {
// A button that is missing or has no children is skipped.
void HideLock(const engine::GameObjectRef& button) {
  auto* b = button.get();
  if (b && b->transform.childCount() > 0) b->transform.GetChild(0)->gameObject()->SetActive(false);
}
}  // namespace

void LevelSelecionHandler::OnEnable() {
  // Locks only ever come off here.
  bool desertOpen = PrefsManager::GetLevelLocking() >= 11;
  if (desertOpen) HideLock(Desertmode);
  // Normal's unlock value tops out at 12 in play, so 21 there is kept only for stores that hold
  // it; play opens snow from the desert, as the desert opens from normal.
  if (PrefsManager::GetLevelLocking() >= 21 ||
      (desertOpen && PrefsManager::GetDesertLevelLocking() >= 11))
    HideLock(snowmode);
}

void LevelSelecionHandler::Update() {
  if (auto* t = coinsValue.get()) t->text = std::to_string(PrefsManager::GetCoinsValue());
}

void LevelSelecionHandler::FreeMode() {
  PlayClick();
  if (auto* m = Modes.get()) m->SetActive(false);
  PrefsManager::SetGameMode("free");
  if (auto* l = loading.get()) l->SetActive(true);
  // The selection screens' banner stays on the menus: over play it would cover the controls.
  AdMob_ZQ::DestroyBanner();
  engine::SceneManager::LoadSceneAsync(engine::SceneManager::GetActiveScene().buildIndex + 1);
}

void LevelSelecionHandler::ChallangeMode(int modselect) {
  PlayClick();
  ModeSelected(modselect);
}

void LevelSelecionHandler::ModeSelected(int modselect) {
  PlayClick();
  if (modselect < 0 || modselect >= int(Levels.size())) {
    // Only the three environment buttons call this; a wrong binding must not index past the grids.
    engine::LogWarning("LevelSelecionHandler: no level grid for environment " +
                       std::to_string(modselect) + "; nothing changed");
    return;
  }
  if (auto* m = Modes.get()) m->SetActive(false);
  PrefsManager::SetGameMode("challange");
  PrefsManager::SetLevelMode(modselect);
  // Hides every grid first, so one left open by an earlier choice does not stay beside the new
  // one.
  for (auto& grid : Levels)
    if (auto* g = grid.get()) g->SetActive(false);
  // The index is read back from the store and is the value that passed the range check above.
  if (auto* g = Levels[size_t(PrefsManager::GetLevelMode())].get()) g->SetActive(true);
}

HAULER_COMPONENT(LevelSelecionHandler) {
  t.Field("Levels", &LevelSelecionHandler::Levels)
      .Field("Modes", &LevelSelecionHandler::Modes)
      .Field("Desertmode", &LevelSelecionHandler::Desertmode)
      .Field("snowmode", &LevelSelecionHandler::snowmode)
      .Field("loading", &LevelSelecionHandler::loading)
      .Field("coinsValue", &LevelSelecionHandler::coinsValue)
      .Op("FreeMode", &LevelSelecionHandler::FreeMode)
      .Op("ChallangeMode", &LevelSelecionHandler::ChallangeMode)
      .Op("ModeSelected", &LevelSelecionHandler::ModeSelected);
}

}  // namespace game
