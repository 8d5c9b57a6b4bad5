// The one image decoder: PNG and JPEG files of the fuzz seed corpus, decoded to the pixels they
// hold or refused with the reason; and PNG bytes written by the encoder read back the same.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image_decode.h"
#include "engine/image_encode.h"

namespace {

std::vector<std::uint8_t> Seed(const std::string& name) {
  std::ifstream in(std::string(HAULER_SOURCE_DIR) + "/fuzz/corpus/image_decode_fuzz/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImageDecode, PngAndJpegGiveTheirPixelsAndDamageOrSizeIsRefused) {
  // The JPEG seeds are 8 x 8: the left half red (220, 30, 20), the right half blue (20, 30, 210);
  // the grey one 60 on the left and 200 on the right.
  struct Case {
    const char* file;
    int width, height;
    unsigned char left[3], right[3];
  } good[] = {
      {"rgb8.jpg", 8, 8, {220, 30, 20}, {20, 30, 210}},
      {"prog8.jpg", 8, 8, {220, 30, 20}, {20, 30, 210}},
      {"gray8.jpg", 8, 8, {60, 60, 60}, {200, 200, 200}},
      {"rgba2.png", 2, 2, {255, 0, 0}, {0, 255, 0}},
      {"palette3.png", 3, 1, {255, 0, 0}, {0, 0, 255}},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.file);
    engine::DecodedImage image;
    std::string error;
    ASSERT_TRUE(engine::DecodeImage(Seed(c.file), 64, 64, image, error)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
    ASSERT_EQ(image.rgba.size(), std::size_t(c.width * c.height * 4));
    const unsigned char* first = &image.rgba[0];
    const unsigned char* last = &image.rgba[std::size_t(c.width - 1) * 4];
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(first[k], c.left[k], 12) << k;
      EXPECT_NEAR(last[k], c.right[k], 12) << k;
    }
  }

  struct Refused {
    std::vector<std::uint8_t> bytes;
    const char* why;
  } refused[] = {
      {Seed("cut.jpg"), "damaged JPEG image"},
      {Seed("big.jpg"), "image of 2000 x 10 is larger than 64 x 64"},
      {{'G', 'I', 'F', '8', '9', 'a'}, "not a PNG or JPEG image"},
      {{}, "not a PNG or JPEG image"},
      {{0xFF, 0xD8, 0xFF}, "damaged JPEG image"},
  };
  for (const auto& r : refused) {
    engine::DecodedImage image;
    std::string error;
    EXPECT_FALSE(engine::DecodeImage(r.bytes, 64, 64, image, error)) << r.why;
    EXPECT_NE(error.find(r.why), std::string::npos) << error;
    EXPECT_TRUE(image.rgba.empty()) << r.why;
  }
}

TEST(ImageDecode, EncodedPngReadsBackExactly) {
  engine::DecodedImage image{3, 2, {}};
  for (int i = 0; i < 3 * 2 * 4; ++i) image.rgba.push_back(static_cast<unsigned char>(i * 11));
  std::vector<std::uint8_t> png;
  std::string error;
  ASSERT_TRUE(engine::EncodePng(image, png, error)) << error;
  engine::DecodedImage back;
  ASSERT_TRUE(engine::DecodeImage(png, 8, 8, back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.rgba, image.rgba);
  EXPECT_FALSE(engine::EncodePng(engine::DecodedImage{}, png, error));
}

}  // namespace
