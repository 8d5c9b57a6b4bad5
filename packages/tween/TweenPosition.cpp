/*
 * Slides an object along its path by changing one number, the factor, and turning it into a local
 * position. The play calls only set a direction; Update does the moving and clears the direction
 * at either end. Awake, SetFactor and Update all write through Apply, which leaves the object
 * alone when the path has fewer than two points.
 */
#include "packages/tween/TweenPosition.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/time.h"

namespace tween {

using engine::Vec3;

void TweenPosition::Awake() {
  factor = engine::Clamp01(factor);
  if (path.size() < 2) {
    engine::LogWarning("TweenPosition on '" + name() + "' needs two or more path points");
    return;
  }
  Apply();
}

void TweenPosition::PlayForward() {
  direction_ = 1;
}

void TweenPosition::PlayReverse() {
  direction_ = -1;
}

void TweenPosition::SetFactor(float value) {
  factor = engine::Clamp01(value);
  direction_ = 0;
  Apply();
}

void TweenPosition::Update() {
  if (direction_ == 0 || path.size() < 2) return;
  float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
  // With a duration of 2 s, a frame of 0.5 s moves the factor by 0.25. A duration of zero or less
  // covers the whole path in one frame.
  float step = duration > 0 ? dt / duration : 1.0f;
  factor = engine::Clamp01(factor + float(direction_) * step);
  if ((direction_ > 0 && factor >= 1.0f) || (direction_ < 0 && factor <= 0.0f)) direction_ = 0;
  Apply();
}

Vec3 TweenPosition::Sample(float t) const {
  if (path.empty()) return transform().localPosition();
  if (path.size() == 1) return path[0];
  float total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += engine::Distance(path[i - 1], path[i]);
  if (total <= 0) return path.back();
  // Points at 0, 1 and 4 on a line give a total of 4, so t = 0.5 wants 2: the first segment uses
  // up 1, and the other 1 is a third of the second.
  float want = engine::Clamp01(t) * total;
  for (size_t i = 1; i < path.size(); ++i) {
    float seg = engine::Distance(path[i - 1], path[i]);
    if (want <= seg || i + 1 == path.size())
      return seg > 0 ? engine::Lerp(path[i - 1], path[i], engine::Clamp01(want / seg)) : path[i];
    want -= seg;
  }
  return path.back();
}

void TweenPosition::Apply() {
  if (path.size() >= 2) transform().SetLocalPosition(Sample(factor));
}

HAULER_COMPONENT(TweenPosition) {
  t.Field("path", &TweenPosition::path)
      .Field("duration", &TweenPosition::duration)
      .Field("factor", &TweenPosition::factor)
      .Field("ignoreTimeScale", &TweenPosition::ignoreTimeScale)
      .Probe("playing", [](const TweenPosition& c) { return c.playing(); })
      .Op("PlayForward", &TweenPosition::PlayForward)
      .Op("PlayReverse", &TweenPosition::PlayReverse)
      .Op("SetFactor", &TweenPosition::SetFactor);
}

}  // namespace tween
