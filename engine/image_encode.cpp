/*
 * Turns a DecodedImage into PNG bytes in memory through libpng's simplified API, refusing one
 * whose buffer is not exactly width x height x 4 bytes, since libpng would read past a shorter
 * one.
 */
#include "engine/image_encode.h"

#include <png.h>

namespace engine {

bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
    error = "no pixels to encode";
    return false;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // First the size, then the bytes.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) {
    error = std::string("cannot encode a PNG (") + png.message + ")";
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
    error = std::string("cannot encode a PNG (") + png.message + ")";
    out.clear();
    return false;
  }
  // The second call sets size to the bytes it wrote, so the buffer is cut to them.
  out.resize(size);
  return true;
}

}  // namespace engine
