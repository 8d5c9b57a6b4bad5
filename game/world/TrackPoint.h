#pragma once
// Follows the waypoint path beside its racer: a marker slides along the current segment, the
// segment index steps on at the segment's end (back at its start), the racer reports to the
// ranking board every frame, and the player's own vehicle shows a wrong-way notice in missions.
// On a lap circuit (WaypointsManager::loop) the racer is placed on the loop where it stands,
// follows the nearest stretch of it and counts a lap each time it passes waypoint 0 forward.
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/widgets.h"

namespace game {

class TrackPoint : public engine::Component {
 public:
  engine::GameObjectRef trackPoint;
  int activeWaypointIndex = 0;
  engine::Ref<engine::Text> wrongWayText;
  engine::Vec3 lineStart, lineEnd;
  float distanceToEndPoint = 0;
  float distanceToStartPoint = 0;
  // Laps completed on a lap circuit. A racer that starts in the loop's second half is still on
  // its way to the line (-1): its first pass begins lap 1, as for one that starts just past it.
  int laps = 0;
  // Farther than this from every stretch of a loop (a short cut through the town) the racer is
  // off it: its place on the loop holds until it is back.
  static constexpr float kOffLoop = 30;

  void Start() override;
  void Update() override;

 private:
  bool SetPosition();
  void SetActiveWaypoint();
  bool FollowLoop(const std::vector<engine::GameObjectRef>& wp);
  void Report();
  void WrongWay();
  engine::Vec3 marker_;
  bool onLoop_ = false;  // placed on the loop once
  float alongLoop_ = 0;  // metres from waypoint 0 to the marker, the last time it moved
  bool warnedPath_ = false;
  bool warnedIndex_ = false;
  bool warnedBoard_ = false;
};

}  // namespace game
