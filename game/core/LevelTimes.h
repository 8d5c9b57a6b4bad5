#pragma once
// Best times of the mission levels, per environment: recorded when a level is won, shown on the
// level grid and the level complete screen as the level clock shows time (whole seconds).
#include <string>

namespace game {

// "mm:ss" of `seconds`, cut to whole seconds as the level clock shows them.
std::string ClockText(float seconds);

struct TimeRecord {
  float best = -1;       // the stored best after this time, seconds
  bool newBest = false;  // this time beat an earlier best by at least a second on the clock
};

// Keeps `seconds` as the best time of `level` in environment `mode` when it is faster than the
// stored one (or there is none). A time that is no time (not finite, not above 0) is not kept.
TimeRecord RecordLevelTime(int mode, int level, float seconds);

}  // namespace game
