// What the colour rule should give, worked out here from its definition
// and the screen's palette, for tests to compare the program's cells with:
// the screen's palette is the VGA's default palette with each 6-bit level
// times 4; a colour takes the entry with the least sum of absolute
// differences of red, green and blue, the lowest index among equals; a
// pixel with alpha below 128 takes 0.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

#include "platform/vga_palette.h"

namespace test_support {

struct Rgb8 {
  int red = 0;
  int green = 0;
  int blue = 0;
};

inline std::array<Rgb8, 256> screen_palette_rgb() {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::array<Rgb8, 256> palette{};
  for (std::size_t k = 0; k < 256; ++k) {
    palette[k] = {dac[3 * k] * 4, dac[3 * k + 1] * 4, dac[3 * k + 2] * 4};
  }
  return palette;
}

inline std::uint8_t expected_index(int red, int green, int blue, int alpha = 255) {
  if (alpha < 128) return 0;
  static const std::array<Rgb8, 256> palette = screen_palette_rgb();
  int best = 0;
  int best_distance = 1 << 30;
  for (int k = 0; k < 256; ++k) {
    const Rgb8& p = palette[static_cast<std::size_t>(k)];
    const int distance =
        std::abs(red - p.red) + std::abs(green - p.green) + std::abs(blue - p.blue);
    if (distance < best_distance) {
      best_distance = distance;
      best = k;
    }
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace test_support
