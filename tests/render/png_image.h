#pragma once
// Screenshots read back for checks: an RGB image, top row first.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) return img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(raw);
  if (!s) return img;
  img.w = s->w;
  img.h = s->h;
  img.rgb.resize(size_t(s->w * s->h * 3));
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&img.rgb[size_t(y * s->w * 3)], static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                size_t(s->w * 3));
  SDL_FreeSurface(s);
  return img;
}

}  // namespace render_testing
