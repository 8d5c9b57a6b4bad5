#pragma once
// One racer's latest report to the ranking board.
#include <string>

namespace game {

struct Player {
  std::string name;
  int activeWaypointIndex = 0;
  float distanceToWaypoint = 0;
  // Laps completed on a lap circuit (0 on an open path); ranks before the segment.
  int laps = 0;

  std::string ToString() const { return std::to_string(activeWaypointIndex) + "__" + name; }
};

}  // namespace game
