#pragma once
// Procedural texture patterns rendered to RGBA8 pixels on the CPU (no GL here).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/assets.h"

namespace engine::render {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // row 0 is v = 0
};

// The texture's pattern at its size. "image" uses the texture's own pixels when it has them,
// else decodes `file`; an unreadable image gives a magenta/black checker so it shows up.
Pixels GenerateTexture(const Texture& t);

}  // namespace engine::render
