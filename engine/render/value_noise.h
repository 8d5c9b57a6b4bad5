#pragma once
// Hashed lattice noise for the generated textures: the same seed gives the same pattern on every
// machine, and the noise wraps at its cell count so a texture tiles.
#include <cmath>
#include <cstdint>

#include "engine/math.h"

namespace engine::render {

inline uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

inline float Rand01(uint32_t x, uint32_t y, uint32_t seed) {
  return float(Hash(x, y, seed) & 0xffff) / 65535.0f;
}

// Value noise, 0..1, with `cells` lattice cells across 0..1, wrapped at the edge.
inline float ValueNoise(float u, float v, int cells, uint32_t seed) {
  float x = u * float(cells), y = v * float(cells);
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  auto at = [&](int i, int j) {
    auto wi = uint32_t(((i % cells) + cells) % cells), wj = uint32_t(((j % cells) + cells) % cells);
    return Rand01(wi, wj, seed);
  };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = LerpF(at(x0, y0), at(x0 + 1, y0), sx);
  float b = LerpF(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
  return LerpF(a, b, sy);
}

}  // namespace engine::render
