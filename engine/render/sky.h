#pragma once
// The sky gradient, shared by the sky shader and by tests that check what the top rows show.
#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"

namespace engine::render {

// `elevation` is the sine of the view ray's angle above the horizon (-1..1).
inline Color SkyColor(const Material& m, float elevation) {
  auto mix = [](Color a, Color b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
  };
  if (elevation >= 0) return mix(m.skyHorizon, m.skyTop, std::pow(std::min(elevation, 1.0f), 0.6f));
  return mix(m.skyHorizon, m.ground, std::min(-elevation * 4, 1.0f));
}

// GLSL twin of SkyColor.
inline constexpr const char* kSkyColorGlsl = R"(
vec3 SkyColor(vec3 top, vec3 horizon, vec3 ground, float e) {
  if (e >= 0.0) return mix(horizon, top, pow(min(e, 1.0), 0.6));
  return mix(horizon, ground, min(-e * 4.0, 1.0));
}
)";

}  // namespace engine::render
