// TGA pictures, and the BMPs the editor does not read itself, read with
// stb_image (Debian's libstb-dev), built here with only those two
// formats and no file access of its own.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

struct StbFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::string Decode(const std::uint8_t* data, std::size_t size, RgbaRows& rows, const char* format) {
  if (size > INT_MAX) return std::string("a ") + format + " larger than 2 GiB";
  const int length = static_cast<int>(size);
  int width = 0;
  int height = 0;
  int channels = 0;
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    return std::string("a damaged or unsupported ") + format + ": " + stbi_failure_reason();
  }
  // A top-down BMP tells its height as a negative number here (the most
  // negative one too, which has no positive of its own as an int).
  const std::int64_t rows_told = height < 0 ? -std::int64_t{height} : height;
  if (rows_told > INT_MAX)
    return std::string("a damaged ") + format + ": its height is out of range";
  if (std::string why =
          rows.Size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(rows_told));
      !why.empty()) {
    return why;
  }
  const std::unique_ptr<stbi_uc, StbFree> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 4));
  if (!pixels) {
    return std::string("a damaged or unsupported ") + format + ": " + stbi_failure_reason();
  }
  if (height != rows_told) return std::string("a damaged ") + format + ": its sizes disagree";
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    rows.Row(static_cast<std::uint32_t>(y), pixels.get() + stride * static_cast<std::size_t>(y));
  }
  return {};
}

}  // namespace

bool LooksLikeTga(const std::uint8_t* data, std::size_t size) {
  int width = 0;
  int height = 0;
  int channels = 0;
  return size <= INT_MAX && size >= 18 &&
         stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
}

std::string DecodeTga(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  return Decode(data, size, rows, "TGA");
}

std::string DecodeOtherBmp(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  return Decode(data, size, rows, "BMP");
}

}  // namespace picture_files
