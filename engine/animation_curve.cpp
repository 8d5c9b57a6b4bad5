/*
 * Turns scene JSON into a list of keys sorted by time and reads values off it. The reader does the
 * sorting, and evaluation depends on it, because it finds its segment by binary search; keys
 * filled in by other code must be in order too.
 */
#include "engine/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t, so at a shared time the last key wins: with (0, 0), (2, 5),
  // (2, 9), (4, 1), t = 2 gives 9.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float x, const Key& k) { return x < k.time; });
  const Key& b = *it;
  const Key& a = *(it - 1);
  float span = b.time - a.time;
  return span > 0 ? LerpF(a.value, b.value, (t - a.time) / span) : b.value;
}

void FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, LoadContext& ctx,
                                      AnimationCurve& out) {
  out.keys.clear();
  if (j.is_number()) {
    float v = 0;
    FieldCodec<float>::Read(j, ctx, v);
    out = AnimationCurve::Constant(v);
    return;
  }
  if (!j.is_array()) ThrowExpected("a number or an array of [time, value] keys", j);
  if (j.size() > 1024) throw FieldError("a curve takes at most 1024 keys");
  for (auto& k : j) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
      ThrowExpected("a key [time, value]", k);
    AnimationCurve::Key key{k[0].get<float>(), k[1].get<float>()};
    if (!std::isfinite(key.time) || !std::isfinite(key.value))
      throw FieldError("curve keys must be finite numbers");
    out.keys.push_back(key);
  }
  // Stable, so keys with equal times keep their file order.
  std::stable_sort(
      out.keys.begin(), out.keys.end(),
      [](const AnimationCurve::Key& a, const AnimationCurve::Key& b) { return a.time < b.time; });
}

}  // namespace engine
