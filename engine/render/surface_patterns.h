#pragma once
// Procedural ground and material surfaces that read as the real thing at a glance: asphalt, road
// markings, grass, snow, packed snow, sand, rock, water and foliage. Every one tiles seamlessly.
// Colours: `a` the main tone, `b` the second tone, `c` the detail (lines, glints, frost, crests).
#include <string>

#include "engine/render/texture_gen.h"

namespace engine::render {

bool IsSurfacePattern(const std::string& pattern);
Pixels SurfaceTexture(const Texture& t);

}  // namespace engine::render
