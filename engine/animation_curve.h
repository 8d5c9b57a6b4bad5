#pragma once
// A curve of keys (time, value), read between keys by straight lines and held flat beyond the
// first and last. Scene data gives it as [[t, v], ...] or a single number (a constant).
#include <vector>

#include "engine/field_codec.h"

namespace engine {

struct AnimationCurve {
  struct Key {
    float time = 0, value = 0;
  };
  std::vector<Key> keys;  // by ascending time

  float Evaluate(float t) const;
  static AnimationCurve Constant(float v) { return {{{0, v}}}; }
};

template <>
struct FieldCodec<AnimationCurve> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, AnimationCurve& out);
};

}  // namespace engine
