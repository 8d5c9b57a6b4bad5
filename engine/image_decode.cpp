#include "engine/image_decode.h"

#include <png.h>

#include <cstddef>
#include <cstdio>

#if HAULER_HAS_JPEG
#include <csetjmp>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
#endif

namespace engine {
namespace {

constexpr int kHardLimit = 100000;

bool TooLarge(long width, long height, int maxWidth, int maxHeight, std::string& error) {
  if (width > 0 && height > 0 && width <= maxWidth && height <= maxHeight && width <= kHardLimit &&
      height <= kHardLimit)
    return false;
  error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
          " is larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
  return true;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
               DecodedImage& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG image (") + image.message + ")";
    return false;
  }
  if (TooLarge(long(image.width), long(image.height), maxWidth, maxHeight, error)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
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

#if HAULER_HAS_JPEG
// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back
// into DecodeJpeg. Warnings (corrupt data it would paper over) count as damage too.
struct JpegErrors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool warned;
};

void JpegFail(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  std::longjmp(e->jump, 1);
}

void JpegMessage(j_common_ptr cinfo, int level) {
  auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
  if (level < 0 && !e->warned) {
    e->warned = true;
    (*cinfo->err->format_message)(cinfo, e->message);
  }
}

// A progressive file may hold any number of scans, each a pass over the whole image: a few
// hundred bytes could keep the decoder busy for minutes. Real images have about ten.
constexpr int kMaxScans = 100;

void JpegProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (cinfo->is_decompressor && d->input_scan_number > kMaxScans) {
    auto* e = reinterpret_cast<JpegErrors*>(cinfo->err);
    std::snprintf(e->message, sizeof e->message, "more than %d scans", kMaxScans);
    std::longjmp(e->jump, 1);
  }
}

// Only plain data lives in this frame across the jump: the pixels go into `out`, which the
// caller owns, and the rows are written in place.
bool DecodeJpeg(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                DecodedImage& out, std::string& error) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = JpegProgress;
  cinfo.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = JpegFail;
  errors.mgr.emit_message = JpegMessage;
  errors.message[0] = '\0';
  errors.warned = false;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    error = std::string("damaged JPEG image (") + errors.message + ")";
    out = {};
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (TooLarge(long(cinfo.image_width), long(cinfo.image_height), maxWidth, maxHeight, error)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&cinfo);
    error = "CMYK JPEG images are not read";
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const std::size_t w = cinfo.output_width, h = cinfo.output_height;
  if (cinfo.output_components != 3 || w == 0 || h == 0) {
    jpeg_destroy_decompress(&cinfo);
    error = "JPEG image in an unexpected colour layout";
    return false;
  }
  out.width = int(w);
  out.height = int(h);
  out.rgba.assign(w * h * 4, 255);
  // Each row is read into its RGBA slot's first three quarters and spread out from the right.
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char* row = out.rgba.data() + std::size_t(cinfo.output_scanline) * w * 4;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (std::size_t x = w; x-- > 0;) {
      row[x * 4 + 2] = row[x * 3 + 2];
      row[x * 4 + 1] = row[x * 3 + 1];
      row[x * 4 + 0] = row[x * 3 + 0];
      row[x * 4 + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (errors.warned) {
    error = std::string("damaged JPEG image (") + errors.message + ")";
    out = {};
    return false;
  }
  return true;
}

#else
// A platform whose libraries have no JPEG decoder yet (the browser build) says so.
bool DecodeJpeg(const std::vector<std::uint8_t>&, int, int, DecodedImage&, std::string& error) {
  error = "JPEG images are not read in this build";
  return false;
}
#endif

}  // namespace

bool DecodeImage(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                 DecodedImage& out, std::string& error) {
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodeJpeg(bytes, maxWidth, maxHeight, out, error);
  if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0)
    return DecodePng(bytes, maxWidth, maxHeight, out, error);
  error = "not a PNG or JPEG image";
  return false;
}

}  // namespace engine
