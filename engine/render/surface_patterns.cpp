#include "engine/render/surface_patterns.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/value_noise.h"

namespace engine::render {
namespace {

int Wrap(int i, int n) {
  return ((i % n) + n) % n;
}

// Octaves of noise, 0..1.
float Fbm(float u, float v, int cells, int octaves, uint32_t seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(u, v, cells << o, seed + uint32_t(o));
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// Distances to the nearest and second-nearest cell points (wrapped), in cell units.
void Cells(float u, float v, int cells, uint32_t seed, float& f1, float& f2) {
  float x = u * float(cells), y = v * float(cells);
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  f1 = f2 = 9;
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      int gx = cx + i, gy = cy + j;
      auto wx = uint32_t(Wrap(gx, cells)), wy = uint32_t(Wrap(gy, cells));
      float px = float(gx) + Rand01(wx, wy, seed), py = float(gy) + Rand01(wx, wy, seed + 7);
      float d = std::hypot(px - x, py - y);
      if (d < f1) {
        f2 = f1;
        f1 = d;
      } else if (d < f2) {
        f2 = d;
      }
    }
}

Color Mix(Color a, Color b, float t) {
  t = Clamp01(t);
  return {LerpF(a.r, b.r, t), LerpF(a.g, b.g, t), LerpF(a.b, b.b, t), LerpF(a.a, b.a, t)};
}
Color Shade(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
float Smooth(float e0, float e1, float x) {
  float t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

using Shader = std::function<Color(const Texture&, float u, float v, int x, int y, uint32_t seed)>;

// Fine aggregate in dark binder, with lighter stones and a few darker patches.
Color Asphalt(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float patch = Fbm(u, v, 4, 3, seed);
  float grain = Rand01(uint32_t(x), uint32_t(y), seed + 3);
  Color c = Mix(t.a, t.b, patch);
  if (grain > 0.95f) c = Shade(c, 1.35f);  // light stones in the binder
  return Shade(c, 0.92f + 0.16f * grain);
}

// Asphalt across u with edge lines and a dashed centre line along v (one dash per repeat).
Color Markings(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  Color c = Asphalt(t, u, v, x, y, seed);
  float wear = 0.75f + 0.25f * ValueNoise(u, v, 16, seed + 11);
  bool edge = (u > 0.05f && u < 0.085f) || (u > 0.915f && u < 0.95f);
  bool centre = std::fabs(u - 0.5f) < 0.018f && std::fmod(v * 2.0f, 1.0f) < 0.55f;
  if (edge || centre) c = Mix(c, t.c, wear);
  return c;
}

// Asphalt with painted parking bays: two bays side by side per repeat, each boxed by separators
// along v and a line across its head, worn like the road markings.
Color Bays(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  Color c = Asphalt(t, u, v, x, y, seed);
  float wear = 0.7f + 0.3f * ValueNoise(u, v, 16, seed + 11);
  float su = std::fmod(u * 2.0f, 1.0f);
  bool separator = su < 0.025f && v > 0.06f && v < 0.94f;
  bool head = v > 0.06f && v < 0.08f;
  if (separator || head) c = Mix(c, t.c, wear);
  return c;
}

// Blades: streaks stretched along v, clumps of darker and lighter growth, a few flowers of c.
Color Grass(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float clump = Fbm(u, v, 6, 3, seed);
  float blades = ValueNoise(u * 1.0f, v, 96, seed + 5) * 0.6f +
                 Rand01(uint32_t(x), uint32_t(y / 3), seed + 9) * 0.4f;
  Color c = Mix(t.a, t.b, clump * 0.7f + blades * 0.5f);
  c = Shade(c, 0.8f + 0.35f * blades);
  if (Rand01(uint32_t(x / 2), uint32_t(y / 2), seed + 13) > 0.9985f) c = t.c;
  return c;
}

// Soft drifts with blue-grey hollows and glints.
Color Snow(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float drift = Fbm(u, v, 3, 4, seed);
  Color c = Mix(t.a, t.b, Smooth(0.35f, 0.75f, drift));
  if (Rand01(uint32_t(x), uint32_t(y), seed + 2) > 0.985f) c = t.c;
  return Shade(c, 0.97f + 0.05f * ValueNoise(u, v, 32, seed + 4));
}

// Snow pressed by traffic: greyer, with tyre ruts along v and a little grit.
Color PackedSnow(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float wobble = 0.02f * (ValueNoise(0.5f, v, 8, seed) - 0.5f);
  float uu = u + wobble;
  float rut = std::max(Smooth(0.06f, 0.0f, std::fabs(uu - 0.3f)),
                       Smooth(0.06f, 0.0f, std::fabs(uu - 0.7f)));
  float n = Fbm(u, v, 8, 3, seed + 1);
  Color c = Mix(t.a, t.b, 0.3f * n + 0.7f * rut);
  if (Rand01(uint32_t(x), uint32_t(y), seed + 6) > 0.97f) c = Mix(c, t.c, 0.5f);
  return c;
}

// Wind ripples running across u, bent by noise, over dune shading.
Color Sand(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float warp = Fbm(u, v, 3, 2, seed) * 2.0f;
  float ripple = 0.5f + 0.5f * std::sin((v * 12.0f + warp) * 2 * kPi);
  float dune = Fbm(u, v, 2, 3, seed + 3);
  Color c = Mix(t.a, t.b, 0.45f * ripple + 0.55f * dune);
  float grain = Rand01(uint32_t(x), uint32_t(y), seed + 8);
  if (grain > 0.97f) c = Mix(c, t.c, 0.6f);
  return Shade(c, 0.95f + 0.1f * grain);
}

// Stones split by cracks (cell edges), each face with its own tone and speckle.
Color Rock(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float f1, f2;
  Cells(u, v, 5, seed, f1, f2);
  float crack = Smooth(0.0f, 0.12f, f2 - f1);
  float face = Fbm(u, v, 6, 4, seed + 2);
  Color c = Mix(t.a, t.b, face);
  c = Shade(c, 0.55f + 0.45f * crack);
  c = Mix(c, t.c, Smooth(0.55f, 0.9f, Fbm(u, v, 4, 2, seed + 5)) * 0.6f);  // frost, dust or moss
  return Shade(c, 0.9f + 0.2f * Rand01(uint32_t(x), uint32_t(y), seed + 4));
}

// Deep and shallow tones with light wave crests; scrolled by the material offset.
Color Water(const Texture& t, float u, float v, int, int, uint32_t seed) {
  float swell = Fbm(u, v, 4, 3, seed);
  float crest = 0.5f + 0.5f * std::sin((v * 6.0f + u * 2.0f + swell * 3.0f) * 2 * kPi);
  Color c = Mix(t.a, t.b, swell);
  return Mix(c, t.c, Smooth(0.85f, 1.0f, crest) * 0.5f);
}

// Leaves in clumps; c settles on the clumps' tops (snow on conifers, dust in the desert).
Color Foliage(const Texture& t, float u, float v, int x, int y, uint32_t seed) {
  float f1, f2;
  Cells(u, v, 8, seed, f1, f2);
  float leaf = Smooth(0.7f, 0.1f, f1);
  Color c = Mix(t.b, t.a, leaf);
  float cover = Smooth(0.45f, 0.75f, Fbm(u, v, 4, 2, seed + 3)) * Smooth(0.2f, 0.6f, leaf);
  c = Mix(c, t.c, cover);
  return Shade(c, 0.85f + 0.25f * Rand01(uint32_t(x), uint32_t(y), seed + 1));
}

const Shader* Find(const std::string& pattern) {
  static const std::pair<const char*, Shader> table[] = {
      {"asphalt", Asphalt}, {"markings", Markings},     {"bays", Bays}, {"grass", Grass},
      {"snow", Snow},       {"packedsnow", PackedSnow}, {"sand", Sand}, {"rock", Rock},
      {"water", Water},     {"foliage", Foliage},
  };
  for (auto& [name, fn] : table)
    if (pattern == name) return &fn;
  return nullptr;
}

uint8_t ToByte(float f) {
  return uint8_t(std::lround(Clamp01(f) * 255.0f));
}

}  // namespace

bool IsSurfacePattern(const std::string& pattern) {
  return Find(pattern) != nullptr;
}

Pixels SurfaceTexture(const Texture& t) {
  const Shader* shader = Find(t.pattern);
  const int n = std::clamp(t.size, 8, 1024);
  Pixels p{n, n, std::vector<uint8_t>(size_t(n) * size_t(n) * 4)};
  if (!shader) return p;
  const uint32_t seed = uint32_t(std::hash<std::string>{}(t.name));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      Color c = (*shader)(t, u, v, x, y, seed);
      uint8_t* d = &p.rgba[size_t(y * n + x) * 4];
      d[0] = ToByte(c.r), d[1] = ToByte(c.g), d[2] = ToByte(c.b), d[3] = ToByte(t.a.a);
    }
  return p;
}

}  // namespace engine::render
