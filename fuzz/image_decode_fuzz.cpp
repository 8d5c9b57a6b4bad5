// Random bytes as a downloaded icon or a texture file: never a crash or a read outside the input;
// an image that decodes is within the size asked for and has exactly its pixels.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  for (int cap : {64, 1024}) {
    engine::DecodedImage image;
    std::string error;
    if (engine::DecodeImage(bytes, cap, cap, image, error)) {
      if (image.width < 1 || image.height < 1 || image.width > cap || image.height > cap)
        std::abort();
      if (image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
        std::abort();
    } else if (error.empty()) {
      std::abort();  // a refusal always says why
    }
  }
  return 0;
}
