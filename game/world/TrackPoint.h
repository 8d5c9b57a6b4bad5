#pragma once
// Follows the waypoint path beside its racer: a marker slides along the current segment, the
// segment index steps on at the segment's end (back at its start), the racer reports to the
// ranking board every frame, and the player's own vehicle shows a wrong-way notice in missions.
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

  void Start() override;
  void Update() override;

 private:
  bool SetPosition();
  void SetActiveWaypoint();
  void Report();
  void WrongWay();
  engine::Vec3 marker_;
  bool warnedPath_ = false;
  bool warnedIndex_ = false;
  bool warnedBoard_ = false;
};

}  // namespace game
