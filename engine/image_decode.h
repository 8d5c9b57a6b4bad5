#pragma once
// The one image decoder of the program: PNG and JPEG bytes (whatever the file is called) into
// RGBA8 pixels, top row first, for downloaded icons and the content's texture files alike. Images
// past the given width and height are refused before any pixel is read, so a hostile file cannot
// ask for a huge allocation; a damaged file is refused, never half shown.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

// False with a reason in `error` when the bytes are not an image this decoder reads, are damaged,
// or are larger than maxWidth x maxHeight.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                 DecodedImage& out, std::string& error);

}  // namespace engine
