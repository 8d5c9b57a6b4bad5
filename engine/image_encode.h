#pragma once
// RGBA8 pixels to PNG bytes (screenshots, test fixtures), the one encoder beside the one decoder.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image_decode.h"

namespace engine {

// False with a reason in `error` when the image is empty or cannot be encoded.
bool EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace engine
