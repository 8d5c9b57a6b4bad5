/*
 * Places a racer on the waypoint path each frame and tells the ranking board where it is. Update
 * takes one of two ways: FollowLoop for a circuit, or SetPosition and then SetActiveWaypoint for
 * an open path. Both leave their result in the same fields (segment index, segment ends, marker,
 * distances), which Report and WrongWay then draw on. When the racer cannot be placed, Update
 * stops early and nothing is reported that frame.
 */
#include "game/world/TrackPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
  WaypointsManager* m = WaypointsManager::instance.get();
  // A loop of fewer than two waypoints has no segment to follow, so it is handled as an open path.
  if (m && m->loop && m->waypoints.size() >= 2) {
    if (!FollowLoop(m->waypoints)) return;
  } else {
    // SetPosition has to come first: it brings the index into range and sets the segment ends and
    // marker that SetActiveWaypoint measures.
    if (!SetPosition()) return;
    SetActiveWaypoint();
  }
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
  // The path can shrink while racing, as waypoints are switched off: with 3 left, index 5 becomes
  // 2. The warning comes once, the clamp whenever it is needed.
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
  // Projects the racer onto the segment's line; dir is used twice, so its sign cancels out. From
  // (0,0,0) to (10,0,0), a racer at (12,0,3) projects to x = 12, and the clamp below brings the
  // marker back to 10, the segment's end.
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

namespace {

// The share of the way from a to b is clamped to 0..1, so the result stays between the ends. For a
// = (0,0,0), b = (10,0,0), p = (4,0,3) it is 40 / 100 = 0.4, giving (4,0,0).
engine::Vec3 ClosestOnSegment(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
  const engine::Vec3 ab = b - a;
  const float len2 = engine::Dot(ab, ab);
  // Two waypoints on one spot would otherwise divide by zero.
  if (len2 <= 1e-12f) return a;
  return a + ab * std::clamp(engine::Dot(p - a, ab) / len2, 0.0f, 1.0f);
}

}  // namespace

// Each frame the racer's stretch is the one nearest to it; among stretches about as near (a
// corner, two parts of the loop side by side) the one that moves it least along the loop, so it
// never jumps to and fro. Its movement along the loop, the short way round, carries the lap
// count over waypoint 0 either way.
bool TrackPoint::FollowLoop(const std::vector<engine::GameObjectRef>& wp) {
  const int n = int(wp.size());
  std::vector<engine::Vec3> points;
  points.reserve(size_t(n));
  for (const auto& w : wp) {
    if (!w) return false;  // destroyed since the path was rebuilt
    points.push_back(w->transform.position());
  }
  // One entry more than there are segments: a square with 10 m sides gives 0, 10, 20, 30, 40, the
  // last being the loop's length.
  std::vector<float> startAt(size_t(n) + 1, 0);  // metres from waypoint 0 to each segment
  for (int i = 0; i < n; ++i)
    startAt[size_t(i) + 1] =
        startAt[size_t(i)] + engine::Distance(points[size_t(i)], points[size_t((i + 1) % n)]);
  const float length = startAt[size_t(n)];
  // With every waypoint on one spot there is no distance to follow, and fmod below would divide by
  // zero.
  if (length <= 0) return false;

  const engine::Vec3 p = transform().position();
  struct Stretch {
    int index;
    engine::Vec3 at;
    float offset, along;
  };
  std::vector<Stretch> stretches;
  float nearest = std::numeric_limits<float>::infinity();
  for (int i = 0; i < n; ++i) {
    engine::Vec3 at = ClosestOnSegment(points[size_t(i)], points[size_t((i + 1) % n)], p);
    float offset = engine::Distance(at, p);
    float along = startAt[size_t(i)] + engine::Distance(points[size_t(i)], at);
    if (along >= length) along -= length;  // the end of the last segment is the line
    stretches.push_back({i, at, offset, along});
    nearest = std::min(nearest, offset);
  }
  // False before the first placement, so Update reports nothing; true afterwards, so the held
  // index, distances and laps go on being reported.
  if (nearest > kOffLoop) return onLoop_;  // off the loop: the last place holds

  auto moved = [&](float along) {  // the short way round, in (-length/2, length/2]
    float d = std::fmod(along - alongLoop_, length);
    if (d > length / 2) d -= length;
    if (d <= -length / 2) d += length;
    return d;
  };
  // In metres: with the nearest stretch 2 m away, those up to 7 m away compete as well.
  constexpr float kAboutAsNear = 5;
  const Stretch* best = nullptr;
  for (const Stretch& s : stretches) {
    if (s.offset > nearest + kAboutAsNear) continue;
    // The first placement has no earlier place to compare with, so the smallest offset alone
    // decides.
    if (!onLoop_) {
      if (!best || s.offset < best->offset) best = &s;
    } else if (!best || std::fabs(moved(s.along)) < std::fabs(moved(best->along))) {
      best = &s;
    }
  }
  if (!onLoop_) {
    onLoop_ = true;
    laps = best->along > length / 2 ? -1 : 0;
  } else {
    // raw is deliberately left unwrapped, since leaving 0..length is what shows a crossing of
    // waypoint 0. On a 100 m loop, going from 98 to 3 moves +5, raw is 103 and a lap is added;
    // going from 3 to 98 moves -5, raw is -2 and a lap is taken off.
    const float raw = alongLoop_ + moved(best->along);
    if (raw >= length) ++laps;
    if (raw < 0) --laps;
  }
  alongLoop_ = best->along;
  activeWaypointIndex = best->index;
  lineStart = points[size_t(best->index)];
  lineEnd = points[size_t((best->index + 1) % n)];
  marker_ = best->at;
  if (trackPoint) trackPoint->transform.SetPosition(marker_);
  distanceToEndPoint = engine::Distance(lineEnd, marker_);
  distanceToStartPoint = engine::Distance(lineStart, marker_);
  return true;
}

void TrackPoint::Report() {
  RankManager* board = RankManager::instance.get();
  if (!board) {
    // Warned once per racer, but the board is looked up again each frame, so one that appears
    // later still gets reports.
    if (!warnedBoard_)
      engine::LogWarning("TrackPoint on '" + name() + "': no ranking board in the scene");
    warnedBoard_ = true;
    return;
  }
  board->SetRank({name(), activeWaypointIndex, distanceToEndPoint, laps});
}

void TrackPoint::WrongWay() {
  if (!wrongWayText) return;
  // Indexing without a check relies on Update having placed the racer first, which means the
  // manager exists and the index is within its path.
  auto& wp = WaypointsManager::instance->waypoints[size_t(activeWaypointIndex)];
  if (!wp) return;
  const float diff = wp->transform.eulerAngles().y - transform().eulerAngles().y;
  wrongWayText->gameObject()->SetActive(diff > 90 && diff < 240);
}

HAULER_COMPONENT(TrackPoint) {
  t.Field("wrongWayText", &TrackPoint::wrongWayText)
      .Field("activeWaypointIndex", &TrackPoint::activeWaypointIndex)
      .Probe("laps", [](const TrackPoint& p) { return p.laps; })
      .Probe("distanceToEndPoint", [](const TrackPoint& p) { return p.distanceToEndPoint; })
      .Probe("distanceToStartPoint", [](const TrackPoint& p) { return p.distanceToStartPoint; });
}

}  // namespace game
