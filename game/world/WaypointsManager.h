#pragma once
// The scene's waypoint path: every active object below the manager, depth first, rebuilt every
// frame, so a waypoint switched off drops out at once. Open, or a lap circuit (`loop`).
#include <vector>

#include "engine/component.h"

namespace game {

class WaypointsManager : public engine::Component {
 public:
  static inline engine::Ref<WaypointsManager> instance;

  // Handles, not raw transforms: a waypoint destroyed since the last rebuild reads as empty.
  std::vector<engine::GameObjectRef> waypoints;
  // A closed circuit: the last waypoint leads back to the first, which is the start and finish
  // line. Racers then count laps (TrackPoint) and the rivals drive it round (RaceRival).
  bool loop = false;

  void Awake() override;
  void Update() override;
  void ResetWaypoints();
};

}  // namespace game
