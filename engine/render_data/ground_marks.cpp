/*
 * Turns a stream of contact points per track into quads stored in one ring shared by all tracks.
 * Lay remembers the last point and edge pair of its track and joins them to the new pair once the
 * point has moved far enough. Lift and Clear break that link. Fading is worked out on request by
 * AlphaNow, so stored quads are not touched as they age.
 */
#include "engine/render_data/ground_marks.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/render_data/render_data.h"
#include "engine/time.h"

namespace engine {

int GroundMarks::capacity() const {
  int most = std::clamp(maxSegments, 1, 8192);
  return QualitySettings::current().detail ? most : std::max(1, most / 2);
}

float GroundMarks::AlphaNow(const Segment& s) const {
  if (lifetime <= 0) return s.alpha;
  float age = Time::time - s.born;
  return s.alpha * Clamp01(1 - age / lifetime);
}

void GroundMarks::Lay(int track, Vec3 point, Vec3 normal, Vec3 along, float strength) {
  if (track < 0 || track >= 16) return;
  if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
  Track& t = tracks_[size_t(track)];
  // Lifted a little off the ground so the strip does not flicker through it.
  const Vec3 n = Length(normal) > 0.5f ? Normalized(normal) : Vec3::up();
  Vec3 side = Cross(n, along);
  if (Length(side) < 1e-4f) return;
  side = Normalized(side) * (width * 0.5f);
  const Vec3 lifted = point + n * 0.02f;
  const Vec3 left = lifted - side, right = lifted + side;
  if (!t.down) {
    t = {true, lifted, left, right};
    return;
  }
  // Returning without moving t.point lets short moves add up: with step 0.35, two straight moves
  // of 0.2 m lay one 0.4 m quad.
  if (Distance(lifted, t.point) < step) return;
  // A jump (a respawn, a teleport) starts a new strip instead of a long streak.
  if (Distance(lifted, t.point) > step * 8) {
    t = {true, lifted, left, right};
    return;
  }
  Segment s;
  s.corner[0] = t.left;
  s.corner[1] = t.right;
  s.corner[2] = right;
  s.corner[3] = left;
  s.alpha = color.a * Clamp01(strength);
  s.born = Time::time;
  const size_t cap = size_t(capacity());
  // The capacity can drop at run time with the quality setting, so the ring is cut to fit and
  // next_ restarts inside it.
  if (segments_.size() > cap) {
    segments_.resize(cap);
    next_ = 0;
  }
  if (segments_.size() < cap) {
    segments_.push_back(s);
  } else {
    segments_[next_] = s;
    next_ = (next_ + 1) % cap;
  }
  t = {true, lifted, left, right};
}

void GroundMarks::Lift(int track) {
  if (track >= 0 && size_t(track) < tracks_.size()) tracks_[size_t(track)].down = false;
}

void GroundMarks::Clear() {
  segments_.clear();
  tracks_.clear();
  next_ = 0;
}

// The count probe includes quads that have fully faded, since they stay until overwritten or
// cleared.
HAULER_COMPONENT(GroundMarks) {
  t.Field("color", &GroundMarks::color)
      .Field("width", &GroundMarks::width)
      .Field("lifetime", &GroundMarks::lifetime)
      .Field("step", &GroundMarks::step)
      .Field("maxSegments", &GroundMarks::maxSegments)
      .Probe("count", [](const GroundMarks& m) { return int(m.segments().size()); });
}

}  // namespace engine
