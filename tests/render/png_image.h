#pragma once
// Screenshots read back for checks: an RGB image, top row first.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image_decode.h"

namespace render_testing {

struct Image8 {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[size_t(y * w + x) * 3]; }
  // UI layout coordinates have their origin at the bottom left; image rows start at the top.
  const uint8_t* atUi(int x, int y) const { return at(x, h - 1 - y); }
};

// An empty image (w == 0) when the file cannot be read.
inline Image8 LoadPng(const std::string& path) {
  Image8 img;
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  engine::DecodedImage decoded;
  std::string error;
  if (!engine::DecodeImage(bytes, 16384, 16384, decoded, error)) return img;
  img.w = decoded.width;
  img.h = decoded.height;
  img.rgb.resize(size_t(img.w) * size_t(img.h) * 3);
  for (size_t i = 0; i < size_t(img.w) * size_t(img.h); ++i)
    std::memcpy(&img.rgb[i * 3], &decoded.rgba[i * 4], 3);
  return img;
}

}  // namespace render_testing
