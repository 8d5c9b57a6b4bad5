/*
 * Turns a Texture asset into RGBA8 pixels in one of three ways: image textures copy or decode
 * stored pixels, surface patterns go to SurfaceTexture, and the rest are computed pixel by pixel.
 * An image that cannot be read still yields pixels, a loud checker, so callers need no error path.
 */
#include "engine/render/texture_gen.h"

#include <algorithm>
#include <cmath>

#include "engine/image_decode.h"
#include "engine/log.h"
#include "engine/render/surface_patterns.h"
#include "engine/render/value_noise.h"
#include "engine/safe_file.h"

namespace engine::render {
namespace {

// Clamping comes first because a value outside 0..1 would wrap in a byte; 0.5 rounds to 128.
uint8_t ToByte(float f) {
  return uint8_t(std::lround(Clamp01(f) * 255.0f));
}

void Put(Pixels& p, int x, int y, Color c) {
  uint8_t* d = &p.rgba[size_t(y * p.width + x) * 4];
  d[0] = ToByte(c.r), d[1] = ToByte(c.g), d[2] = ToByte(c.b), d[3] = ToByte(c.a);
}

// Does not clamp t, so callers keep it within 0..1.
Color Mix(Color a, Color b, float t) {
  return {LerpF(a.r, b.r, t), LerpF(a.g, b.g, t), LerpF(a.b, b.b, t), LerpF(a.a, b.a, t)};
}

Pixels Missing() {
  Pixels p{8, 8, std::vector<uint8_t>(8 * 8 * 4)};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      Put(p, x, y, ((x / 4 + y / 4) & 1) ? Color{1, 0, 1, 1} : Color{0, 0, 0, 1});
  return p;
}

// Texture files are the content's own, but read as carefully as a download.
constexpr std::size_t kMaxImageFileBytes = 64u << 20;
constexpr int kMaxImageSide = 8192;

Pixels LoadImageFile(const Texture& t) {
  std::string bytes, error;
  ReadResult read = ReadFileCapped(t.file, kMaxImageFileBytes, bytes, error);
  DecodedImage image;
  // A missing file gets its own wording; other failures keep the text set by the reader or the
  // decoder.
  if (read == ReadResult::Missing) error = "no such file";
  if (read != ReadResult::Ok ||
      !DecodeImage({bytes.begin(), bytes.end()}, kMaxImageSide, kMaxImageSide, image, error)) {
    LogWarning("texture '" + t.name + "': cannot read image '" + t.file + "': " + error);
    return Missing();
  }
  Pixels p{image.width, image.height, std::vector<uint8_t>(image.rgba.size())};
  // Files store the top row first; textures keep v = 0 at the bottom.
  const size_t stride = size_t(image.width) * 4;
  // With a height of 4, file row 0 lands in row 3.
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.rgba.begin() + std::ptrdiff_t(size_t(y) * stride), stride,
                p.rgba.begin() + std::ptrdiff_t(size_t(image.height - 1 - y) * stride));
  return p;
}

}  // namespace

Pixels GenerateTexture(const Texture& t) {
  if (t.pattern == "image") {
    // Stored pixels count only if their size matches exactly, 16 bytes for 2 x 2; otherwise the
    // file is tried next.
    if (t.width > 0 && t.height > 0 && t.pixels.size() == size_t(t.width) * size_t(t.height) * 4)
      return {t.width, t.height, t.pixels};
    if (!t.file.empty()) return LoadImageFile(t);
    if (!t.pixels.empty())
      LogWarning("texture '" + t.name + "': pixel data does not match its width x height");
    return Missing();
  }
  if (IsSurfacePattern(t.pattern)) return SurfaceTexture(t);
  const int n = std::clamp(t.size, 1, 2048);
  const float scale = t.scale > 0 ? t.scale : 1.0f;
  // Noise and checker use whole cells, so a scale of 2.6 gives 3. Stripes and grid use the raw
  // scale and may end in a partial repeat.
  const int cells = std::max(1, int(std::lround(scale)));
  Pixels p{n, n, std::vector<uint8_t>(size_t(n) * size_t(n) * 4)};
  // The name is the seed: the same name repeats its noise, and a rename changes it.
  const uint32_t seed = uint32_t(std::hash<std::string>{}(t.name));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples at pixel centres: with n = 4 the first u is 0.125.
      float u = (float(x) + 0.5f) / float(n), v = (float(y) + 0.5f) / float(n);
      Color c = t.a;
      if (t.pattern == "noise") {
        // The three weights add up to 1, so the sum stays in the range of its inputs.
        float f = 0.55f * ValueNoise(u, v, cells, seed) +
                  0.3f * ValueNoise(u, v, cells * 4, seed + 1) +
                  0.15f * Rand01(uint32_t(x), uint32_t(y), seed + 2);
        c = Mix(t.a, t.b, f);
      } else if (t.pattern == "checker") {
        int cx = int(u * float(cells)), cy = int(v * float(cells));
        c = ((cx + cy) & 1) ? t.b : t.a;
      } else if (t.pattern == "stripes") {
        float f = u * scale;
        c = (f - std::floor(f)) < 0.5f ? t.a : t.b;
      } else if (t.pattern == "grid") {
        float fu = u * scale, fv = v * scale;
        float du = fu - std::floor(fu), dv = fv - std::floor(fv);
        const float line = 0.06f;
        c = (du < line || dv < line) ? t.b : t.a;
      } else if (t.pattern == "dot") {
        // A soft round puff: white, alpha falling off from the centre.
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
        float f = Clamp01(1 - d);
        c = {1, 1, 1, f * f * (3 - 2 * f)};
      } else if (t.pattern == "gradient") {
        c = Mix(t.a, t.b, v);
      } else if (t.pattern != "solid") {
        // Unrecognised names end here as a checker of 4-pixel squares, while "solid" keeps colour
        // a.
        c = Mix(t.a, t.b, float((x / 4 + y / 4) & 1));
      }
      Put(p, x, y, c);
    }
  return p;
}

}  // namespace engine::render
