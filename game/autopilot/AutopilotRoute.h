#pragma once
// Level content for the autopilot: the way a careful driver takes the truck through a level
// (round barriers, along the bends), as waypoint objects in driving order. The autopilot drives
// the truck along the waypoints still ahead of it, then to its goal.
#include <vector>

#include "engine/component.h"

namespace game {

class AutopilotRoute : public engine::Component {
 public:
  std::vector<engine::GameObjectRef> waypoints;
  float speed = 0;  // km/h for the truck on this route; 0 keeps the autopilot's own
};

}  // namespace game
