#pragma once
// The scene's waypoint path: every active object below the manager, depth first, rebuilt every
// frame, so a waypoint switched off drops out at once.
#include <vector>

#include "engine/component.h"

namespace game {

class WaypointsManager : public engine::Component {
 public:
  static inline engine::Ref<WaypointsManager> instance;

  // Handles, not raw transforms: a waypoint destroyed since the last rebuild reads as empty.
  std::vector<engine::GameObjectRef> waypoints;

  void Awake() override;
  void Update() override;
  void ResetWaypoints();
};

}  // namespace game
