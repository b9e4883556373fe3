// PNG files read back for the tests: libpng with no transformation, one
// byte a pixel, and the chunks the tests look at.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct PngImage {
  bool ok = false;  // read whole, an 8-bit image of at most 4096 x 4096
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  std::vector<png_color> palette;  // PLTE
  std::vector<png_byte> alpha;     // tRNS
  bool has_phys = false;           // pHYs
  png_uint_32 ppu_x = 0;
  png_uint_32 ppu_y = 0;
  int unit = -1;
  std::vector<std::uint8_t> pixels;  // row after row
};

PngImage ReadPng(const std::vector<std::uint8_t>& bytes);
PngImage ReadPngFile(const std::string& path);

}  // namespace test_support
