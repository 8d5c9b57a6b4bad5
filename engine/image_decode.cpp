/*
 * Reads the PNG header first and checks the size before any pixel memory is allocated, then
 * decodes the pixels. `out` is written only on success.
 */
#include "engine/image_decode.h"

#include <png.h>

namespace engine {

bool DecodeImage(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                 DecodedImage& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG image (") + image.message + ")";
    return false;
  }
  // The fixed cap of 100000 applies whatever limits the caller passes, and being unsigned it also
  // catches sizes that turn negative as int.
  if (image.width == 0 || image.height == 0 || int(image.width) > maxWidth ||
      int(image.height) > maxHeight || image.width > 100000 || image.height > 100000) {
    error = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
            " is larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // Four bytes per pixel: 100 x 50 takes 20000 bytes.
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top row first.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("damaged PNG image (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace engine
