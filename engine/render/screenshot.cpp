/*
 * Copies the default framebuffer's back buffer into memory as opaque RGBA with the top row first,
 * and encodes such pixels into PNG bytes that are written to disk only when encoding succeeded.
 */
#include "engine/render/screenshot.h"

#include "engine/render/gl.h"

#include <algorithm>

#include "engine/image_encode.h"
#include "engine/safe_file.h"

namespace engine::render {

Pixels ReadBackBuffer(int width, int height) {
  Pixels p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4)};
  std::vector<uint8_t> rows(p.rgba.size());
  // Leaves framebuffer 0 bound for reading and the pack alignment at 1; neither is restored.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  const size_t stride = size_t(width) * 4;
  // GL returns the bottom row first: with height 3, output row 0 comes from read row 2.
  for (int y = 0; y < height; ++y)
    std::copy_n(rows.begin() + std::ptrdiff_t(size_t(height - 1 - y) * stride), stride,
                p.rgba.begin() + std::ptrdiff_t(size_t(y) * stride));
  // The window has no alpha to speak of; keep the file opaque.
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

bool SavePng(const std::string& path, const Pixels& p, std::string& error) {
  DecodedImage image{p.width, p.height, p.rgba};
  std::vector<std::uint8_t> bytes;
  if (!EncodePng(image, bytes, error)) return false;
  return WriteFileAtomically(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()},
                             error);
}

}  // namespace engine::render
