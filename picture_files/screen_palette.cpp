/*
 * Walks the DAC's 768 bytes as 256 triples in red, green, blue order, so colour k starts at byte 3
 * * k (colour 10 at byte 30).
 */
#include "picture_files/screen_palette.h"

#include <cstddef>
#include <cstdint>

#include "platform/vga_palette.h"

namespace picture_files {

std::array<ARGBQUAD, 256> ScreenPalette() {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::array<ARGBQUAD, 256> palette{};
  for (std::size_t k = 0; k < 256; ++k) {
    palette[k].rgbRed = static_cast<std::uint8_t>(4 * dac[3 * k]);
    palette[k].rgbGreen = static_cast<std::uint8_t>(4 * dac[3 * k + 1]);
    palette[k].rgbBlue = static_cast<std::uint8_t>(4 * dac[3 * k + 2]);
    palette[k].rgbReserved = 0;
  }
  return palette;
}

}  // namespace picture_files
