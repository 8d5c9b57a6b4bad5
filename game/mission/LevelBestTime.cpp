/*
 * Reads the level clock when the dialog opens, records the time once and fills in the best time
 * and the new-best mark. The stored best is read first, so a later opening still has a time to
 * show.
 */
#include "game/mission/LevelBestTime.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/LevelTimes.h"
#include "game/core/PrefsManager.h"
#include "game/mission/LevelManger.h"
#include "game/world/CounterUp.h"

namespace game {

namespace {

// Seconds on the selected vehicle's level clock; -1 without one.
float ElapsedSeconds() {
  const LevelManger* manager = LevelManger::instance.get();
  engine::GameObject* vehicle = manager ? manager->selectPlayer.get() : nullptr;
  CounterUp* clock = vehicle ? vehicle->GetComponent<CounterUp>() : nullptr;
  if (!clock && vehicle) clock = vehicle->GetComponentInChildren<CounterUp>(true);
  if (!clock) return -1;
  // Minutes and seconds are kept apart on the clock: 2 and 5.5 give 125.5.
  return float(clock->minuteCount) * 60.0f + clock->secondsCount;
}

}  // namespace

void LevelBestTime::OnEnable() {
  if (newBest) newBest->SetActive(false);
  const int mode = PrefsManager::GetLevelMode();
  const int level = PrefsManager::GetCurrentLevel();
  TimeRecord record{PrefsManager::GetBestTime(mode, level), false};
  // Once per visit of the scene, as the payout: a dialog shown again records nothing more.
  if (!recorded_) {
    // Set before the clock is read, so a vehicle without a clock is not tried again.
    recorded_ = true;
    float seconds = ElapsedSeconds();
    if (seconds < 0)
      engine::LogWarning("Level complete: the selected vehicle has no CounterUp; no best time");
    else
      record = RecordLevelTime(mode, level, seconds);
  }
  // A best of 0 or less means no time is stored and shows as dashes.
  if (bestTime) bestTime->text = record.best > 0 ? ClockText(record.best) : "--:--";
  if (newBest) newBest->SetActive(record.newBest);
}

HAULER_COMPONENT(LevelBestTime) {
  t.Field("bestTime", &LevelBestTime::bestTime).Field("newBest", &LevelBestTime::newBest);
}

}  // namespace game
