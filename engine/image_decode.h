#pragma once
// Decodes downloaded image bytes (PNG, whatever the file is called) into RGBA8 pixels, refusing
// images past the given width and height so a hostile file cannot ask for a huge allocation.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedImage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

// False with a reason in `error` when the bytes are not an image this decoder reads or are larger
// than maxWidth x maxHeight.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                 DecodedImage& out, std::string& error);

}  // namespace engine
