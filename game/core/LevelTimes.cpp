#include "game/core/LevelTimes.h"

#include <cmath>
#include <cstdio>

#include "game/core/PrefsManager.h"

namespace game {

std::string ClockText(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  int whole = int(std::floor(std::fmin(seconds, 99 * 60 + 59.0f)));
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
  return text;
}

TimeRecord RecordLevelTime(int mode, int level, float seconds) {
  float before = PrefsManager::GetBestTime(mode, level);
  if (!std::isfinite(seconds) || seconds <= 0) return {before, false};
  if (before > 0 && seconds >= before) return {before, false};
  PrefsManager::SetBestTime(mode, level, seconds);
  // Beaten as the player reads it: a faster time within the same clock second is kept but not
  // announced.
  bool beaten = before > 0 && std::floor(seconds) < std::floor(before);
  return {seconds, beaten};
}

}  // namespace game
