/*
 * Does the end-of-level work in OnEnable: pays coins, fills the texts, raises an unlock key and
 * plays the sound. The pickups and the vehicle come from LevelManger::instance, which may be null.
 * Both buttons go through Leave, which stores a level number and reloads the active scene, so the
 * choice travels through PrefsManager.
 */
#include "game/mission/LevelCompleteScript.h"

#include <string>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_manager.h"
#include "game/core/Coins.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManager.h"
#include "game/mission/LevelManger.h"
#include "game/world/CounterUp.h"
#include "game/world/MoneyCounterAdd.h"

namespace game {

namespace {

// Asks the vehicle object for its clock first, then its children. An empty result tells OnEnable
// to leave the time text as it is.
std::string ElapsedTimeOf(const LevelManger* manager) {
  engine::GameObject* vehicle = manager ? manager->selectPlayer.get() : nullptr;
  CounterUp* clock = vehicle ? vehicle->GetComponent<CounterUp>() : nullptr;
  if (!clock && vehicle) clock = vehicle->GetComponentInChildren<CounterUp>(true);
  if (!clock) {
    engine::LogWarning("Level complete: the selected vehicle has no CounterUp; time not shown");
    return {};
  }
  return clock->timer;
}

}  // namespace

void LevelCompleteScript::OnEnable() {
  const int level = PrefsManager::GetCurrentLevel();
  // From level 10 up there is no next button, so the player can't use it to store level 11.
  if (level >= 10 && nextbutton) nextbutton->SetActive(false);

  reward = MoneyCounterAdd::LevelReward(level);
  const LevelManger* manager = LevelManger::instance.get();
  // Without a level manager the pickups count as 0 and just the level reward is paid.
  const int collected = manager ? manager->coinsCounter : 0;
  // Paid once per visit of the scene: a dialog hidden and shown again must not pay twice.
  if (!paid_) {
    paid_ = true;
    AddToCoinBalance(SaturatingAdd(reward, collected));
  }

  if (timetocompleteLevel) {
    std::string elapsed = ElapsedTimeOf(manager);
    if (!elapsed.empty()) timetocompleteLevel->text = elapsed;
  }
  // Read after the payment, so the text shows the new balance.
  if (allcoin) allcoin->text = std::to_string(PrefsManager::GetCoinsValue());

  // Each environment has its own unlock key; replaying a lower level leaves it as it is.
  switch (PrefsManager::GetLevelMode()) {
    case 0:
      // With the key at 3, finishing level 3 raises it to 4, while finishing level 2 leaves it at
      // 3.
      if (level >= PrefsManager::GetLevelLocking())
        PrefsManager::SetLevelLocking(PrefsManager::GetLevelLocking() + 1);
      break;
    case 1:
      if (level >= PrefsManager::GetSnowLevelLocking())
        PrefsManager::SetSnowLevelLocking(PrefsManager::GetSnowLevelLocking() + 1);
      break;
    case 2:
      if (level >= PrefsManager::GetDesertLevelLocking())
        PrefsManager::SetDesertLevelLocking(PrefsManager::GetDesertLevelLocking() + 1);
      break;
    default:
      break;
  }

  if (auto* sound = SoundManager::Instance.get()) sound->PlayAudio(sound->LevelComplete);
}

void LevelCompleteScript::Leave(int levelToPlay) {
  if (LOADING) LOADING->SetActive(true);
  // The level has to be stored before the reload, because LevelManger reads it when the scene
  // starts again.
  PrefsManager::SetCurrentLevel(levelToPlay);
  gameObject()->SetActive(false);
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
  if (auto* sound = SoundManager::Instance.get()) sound->PlayOneShotSounds(sound->click);
}

void LevelCompleteScript::NextButtonEvent() {
  Leave(PrefsManager::GetCurrentLevel() + 1);
}

void LevelCompleteScript::ReplayButtonEvent() {
  Leave(PrefsManager::GetCurrentLevel());
}

HAULER_COMPONENT(LevelCompleteScript) {
  t.Field("reward", &LevelCompleteScript::reward)
      .Field("allcoin", &LevelCompleteScript::allcoin)
      .Field("timetocompleteLevel", &LevelCompleteScript::timetocompleteLevel)
      .Field("LOADING", &LevelCompleteScript::LOADING)
      .Field("nextbutton", &LevelCompleteScript::nextbutton)
      .Op("NextButtonEvent", &LevelCompleteScript::NextButtonEvent)
      .Op("ReplayButtonEvent", &LevelCompleteScript::ReplayButtonEvent);
}

}  // namespace game
