#include "game/world/TrackPoint.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "game/core/PrefsManager.h"
#include "game/world/RankManager.h"
#include "game/world/WaypointsManager.h"

namespace game {

void TrackPoint::Start() {
  trackPoint = engine::GameObjectRef(engine::Engine::Get().CreateObject("TrackPoint_" + name()));
  marker_ = transform().position();
}

void TrackPoint::Update() {
  if (!SetPosition()) return;
  SetActiveWaypoint();
  Report();
  // Without a notice to show there is nothing to decide, and no store read every frame.
  if (wrongWayText && PrefsManager::GetGameMode() != "free" && CompareTag("Player")) WrongWay();
}

bool TrackPoint::SetPosition() {
  WaypointsManager* m = WaypointsManager::instance.get();
  const int count = m ? int(m->waypoints.size()) : 0;
  if (count == 0) {
    if (!warnedPath_)
      engine::LogWarning("TrackPoint on '" + name() +
                         "': no waypoint path; the racer is not tracked");
    warnedPath_ = true;
    return false;
  }
  if (activeWaypointIndex < 0 || activeWaypointIndex >= count) {
    if (!warnedIndex_)
      engine::LogWarning("TrackPoint on '" + name() + "': waypoint " +
                         std::to_string(activeWaypointIndex) + " is past the path of " +
                         std::to_string(count) + "; held at its last waypoint");
    warnedIndex_ = true;
    activeWaypointIndex = std::clamp(activeWaypointIndex, 0, count - 1);
  }
  const auto& wp = m->waypoints;
  if (!wp[size_t(activeWaypointIndex)]) return false;  // destroyed since the path was rebuilt
  lineStart = wp[size_t(activeWaypointIndex)]->transform.position();
  lineEnd = lineStart;
  if (activeWaypointIndex < count - 1 && wp[size_t(activeWaypointIndex) + 1])
    lineEnd = wp[size_t(activeWaypointIndex) + 1]->transform.position();
  const engine::Vec3 dir = engine::Normalized(lineStart - lineEnd);
  engine::Vec3 c = lineStart + dir * engine::Dot(transform().position() - lineStart, dir);
  c.x = std::clamp(c.x, std::min(lineStart.x, lineEnd.x), std::max(lineStart.x, lineEnd.x));
  c.z = std::clamp(c.z, std::min(lineStart.z, lineEnd.z), std::max(lineStart.z, lineEnd.z));
  marker_ = c;
  if (trackPoint) trackPoint->transform.SetPosition(c);
  return true;
}

void TrackPoint::SetActiveWaypoint() {
  const int count = int(WaypointsManager::instance->waypoints.size());
  distanceToEndPoint = engine::Distance(lineEnd, marker_);
  distanceToStartPoint = engine::Distance(lineStart, marker_);
  if (double(distanceToEndPoint) <= 0.1) {
    if (activeWaypointIndex < count - 1) activeWaypointIndex += 1;
  } else if (double(distanceToStartPoint) <= 0.1 && activeWaypointIndex >= 1) {
    activeWaypointIndex -= 1;
  }
}

void TrackPoint::Report() {
  RankManager* board = RankManager::instance.get();
  if (!board) {
    if (!warnedBoard_)
      engine::LogWarning("TrackPoint on '" + name() + "': no ranking board in the scene");
    warnedBoard_ = true;
    return;
  }
  board->SetRank({name(), activeWaypointIndex, distanceToEndPoint});
}

void TrackPoint::WrongWay() {
  if (!wrongWayText) return;
  auto& wp = WaypointsManager::instance->waypoints[size_t(activeWaypointIndex)];
  if (!wp) return;
  const float diff = wp->transform.eulerAngles().y - transform().eulerAngles().y;
  wrongWayText->gameObject()->SetActive(diff > 90 && diff < 240);
}

HAULER_COMPONENT(TrackPoint) {
  t.Field("wrongWayText", &TrackPoint::wrongWayText)
      .Field("activeWaypointIndex", &TrackPoint::activeWaypointIndex)
      .Probe("distanceToEndPoint", [](const TrackPoint& p) { return p.distanceToEndPoint; })
      .Probe("distanceToStartPoint", [](const TrackPoint& p) { return p.distanceToStartPoint; });
}

}  // namespace game
