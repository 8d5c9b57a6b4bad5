#include "game/mission/TimeController.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"
#include "game/core/PrefsManager.h"
#include "game/mission/UIManagerObject.h"

namespace game {

void TimeController::Start() {
  // 1. The limit is looked up by the stored level even in free mode.
  remainder = PrefsManager::GetCurrentLevel() - 1;
  // 2.
  int index = remainder;
  if (index < 0 || index >= int(timeToCompleteLevels.size())) {
    // A hand-edited or old store: the level plays as level 1 (the level index rule), so does
    // its limit.
    engine::LogWarning("TimeController: no time limit for stored level " +
                       std::to_string(remainder + 1) + "; using level 1's");
    index = 0;
  }
  timeToCompleteLevel = timeToCompleteLevels.empty() ? 0.0f : float(timeToCompleteLevels[index]);
  if (PrefsManager::GetGameMode() == "free") timeToCompleteLevel = float(timeForFreeCoin);
  // 3.
  isTimeOver = false;
}

void TimeController::Update() {
  // 1. Display values come from the time left at the start of the frame.
  float t = timeToCompleteLevel;
  // 2. A won level's clock stands still: the count-up runs in game time after the finish.
  auto* ui = UIManagerObject::instance.get();
  bool won = ui && ui->completionRequested();
  if (t >= 0 && !won) timeToCompleteLevel -= engine::Time::deltaTime;
  // 3.
  if (timeToCompleteLevel < 0 && !isTimeOver) {
    if (TimeUptext) {
      TimeUptext->gameObject()->SetActive(true);
      TimeUptext->text = "Time's Up You Are Late ";
    }
    if (!ui) {
      engine::LogWarning("TimeController: time is up but there is no HUD controller");
    } else if (PrefsManager::GetGameMode() == "free") {
      ui->ShowTimeUpAfter(2);
    } else {
      ui->ShowLevelFailAfter(2, kTimeUpReason);
    }
    isTimeOver = true;
  }
  // 4.
  if (timecounterText) timecounterText->text = ClockText(t);
}

void TimeController::starton_failtime() {
  timeToCompleteLevel = 10;
  isTimeOver = false;
}

std::string TimeController::ClockText(float remaining) {
  int seconds = int(remaining) % 60;  // truncation and C++'s % keep the dividend's sign
  int minutes = int(std::fabs(remaining / 60.0f));
  return "0" + std::to_string(minutes) + ":" + (seconds <= 9 ? "0" : "") + std::to_string(seconds);
}

HAULER_COMPONENT(TimeController) {
  t.Field("timecounterText", &TimeController::timecounterText)
      .Field("TimeUptext", &TimeController::TimeUptext)
      .Field("timeToCompleteLevels", &TimeController::timeToCompleteLevels)
      .Field("timeForFreeCoin", &TimeController::timeForFreeCoin)
      .Field("timeToCompleteLevel", &TimeController::timeToCompleteLevel)
      .Field("remainder", &TimeController::remainder)
      .Probe("isTimeOver", [](const TimeController&) { return TimeController::isTimeOver; })
      .Op("starton_failtime", &TimeController::starton_failtime);
}

TimeController* TimeController::Running() {
  static uint64_t version = ~uint64_t(0);
  static std::vector<TimeController*> clocks;
  if (version != engine::GameObject::hierarchyVersion()) {
    version = engine::GameObject::hierarchyVersion();
    clocks = engine::Engine::Get().FindObjectsOfType<TimeController>(true);
  }
  for (TimeController* c : clocks)
    if (c->isActiveAndEnabled() && !c->gameObject()->destroyRequested()) return c;
  return nullptr;
}

}  // namespace game
