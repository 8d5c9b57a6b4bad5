#pragma once
// What a collider's ground is like to roll on, for wheels: the share of a tyre's friction it
// gives (1 for dry asphalt), the share of a wheel's load it takes as rolling resistance, and a
// kind that sounds and effects look up ("asphalt", "snow", "sand", ...; the engine reads none).
// Surfaces are named assets (the asset files' "surfaces" section), shared by every collider that
// names one: changing a surface changes all ground made of it.
#include <string>

namespace engine {

struct Surface {
  std::string name;
  float grip = 1;
  float rollingResistance = 0.015f;
  std::string kind;
};

// Rolling resistance of ground that names no surface.
inline constexpr float kDefaultRollingResistance = 0.015f;

}  // namespace engine
