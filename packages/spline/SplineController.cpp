/*
 * Moves an object along a Catmull-Rom curve at a steady speed. Awake samples the curve once into
 * points with a running length for each; Update advances a distance and turns it into a position
 * through that table. Changes to the points after Awake therefore do not alter the path.
 */
#include "packages/spline/SplineController.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace spline {

using engine::Vec3;

namespace {
constexpr int kSamplesPerSegment = 16;
}

void SplineController::Awake() {
  Build();
  if (points.size() < 2)
    engine::LogWarning("SplineController on '" + name() + "' needs two or more points");
}

// Catmull-Rom through the points; the ends repeat their neighbours.
Vec3 SplineController::Curve(int segment, float t) const {
  int n = int(points.size());
  auto at = [&](int i) { return points[size_t(std::clamp(i, 0, n - 1))]; };
  Vec3 p0 = at(segment - 1), p1 = at(segment), p2 = at(segment + 1), p3 = at(segment + 2);
  float t2 = t * t, t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

void SplineController::Build() {
  samples_.clear();
  table_.clear();
  length_ = 0;
  if (points.size() < 2) return;
  int segments = int(points.size()) - 1;
  // Segments after the first skip k = 0, which is the end point of the segment before. Three
  // points give 17 + 16 = 33 samples.
  for (int s = 0; s < segments; ++s)
    for (int k = (s == 0 ? 0 : 1); k <= kSamplesPerSegment; ++k) {
      Vec3 p = Curve(s, float(k) / kSamplesPerSegment);
      // Sums the straight lines between samples, so the length is a close approximation of the
      // curve's.
      if (!samples_.empty()) length_ += engine::Distance(samples_.back(), p);
      samples_.push_back(p);
      table_.push_back(length_);
    }
}

Vec3 SplineController::PointAt(float s) const {
  if (samples_.empty()) return points.empty() ? transform().localPosition() : points.front();
  if (s <= 0) return samples_.front();
  if (s >= length_) return samples_.back();
  // Finds the first sample at or past s and blends from the one before it. With lengths 0, 2, 5
  // and s = 3 that is sample 2, and t = (3 - 2) / 3, a third of the way from sample 1.
  auto it = std::lower_bound(table_.begin(), table_.end(), s);
  size_t i = size_t(it - table_.begin());
  if (i == 0) return samples_.front();
  float seg = table_[i] - table_[i - 1];
  float t = seg > 0 ? (s - table_[i - 1]) / seg : 0;
  return engine::Lerp(samples_[i - 1], samples_[i], t);
}

Vec3 SplineController::WorldPointAt(float s) const {
  Vec3 p = PointAt(s);
  engine::Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(p) : p;
}

void SplineController::Update() {
  // Nothing sets finished_ back, so a path without loop runs once.
  if (samples_.empty() || finished_) return;
  distance_ += speed * engine::Time::deltaTime;
  if (distance_ >= length_) {
    if (loop && length_ > 0) {
      // Keeps the overshoot so a lap does not lose distance: 10.4 on a length of 10 goes on at
      // 0.4. The length test above avoids fmod by zero, which gives NaN.
      distance_ = std::fmod(distance_, length_);
    } else {
      distance_ = length_;
      finished_ = true;
    }
  }
  Vec3 here = WorldPointAt(distance_);
  if (orientToPath) {
    Vec3 ahead = WorldPointAt(distance_ + 0.5f) - here;
    // At the end of the path PointAt clamps, so the point ahead equals this one; the direction
    // from half a unit behind is used instead.
    if (engine::Length(ahead) < 1e-4f) ahead = here - WorldPointAt(distance_ - 0.5f);
    // If both directions are near zero there is nothing to face, and the rotation stays as it is.
    if (engine::Length(ahead) > 1e-4f) transform().SetRotation(engine::LookRotation(ahead));
  }
  transform().SetPosition(here);
}

HAULER_COMPONENT(SplineController) {
  t.Field("points", &SplineController::points)
      .Field("speed", &SplineController::speed)
      .Field("loop", &SplineController::loop)
      .Field("orientToPath", &SplineController::orientToPath)
      .Probe("distance", [](const SplineController& c) { return c.distance(); })
      .Probe("finished", [](const SplineController& c) { return c.finished(); });
}

}  // namespace spline
