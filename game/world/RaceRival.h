#pragma once
// On a rival of a lap race: when it starts, its computer driver takes the scene's waypoint path
// (WaypointsManager) as its route, round and round when the path is a loop, so a new circuit is
// laid by its waypoints alone.
#include "engine/component.h"

namespace game {

class RaceRival : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
