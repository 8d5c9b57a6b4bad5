#pragma once
// Reads back the default framebuffer and writes it as a PNG.
#include <string>

#include "engine/render/texture_gen.h"

namespace engine::render {

// The back buffer of width x height pixels, top row first.
Pixels ReadBackBuffer(int width, int height);
// Writes RGBA pixels (top row first) as a PNG; false with `error` filled when it cannot.
bool SavePng(const std::string& path, const Pixels& p, std::string& error);

}  // namespace engine::render
