// The screen as an indexed picture, for screenshots: display memory's
// colour indices as the pixels and the DAC as the palette (each 6-bit level
// widened to 8 bits), without the pointer, in one of two shapes:
//
// - Frame: 320 x 200, one pixel per display-memory byte, with the shape a
//   4:3 monitor gave each pixel (5 wide to 6 tall) as its pixel aspect;
// - FourByThree: 1600 x 1200, each byte as a block 5 pixels wide and 6
//   tall, so that the picture itself has the 4:3 shape with square pixels.
//
// Host-neutral: the PNG writers take it from here.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace frontends {

enum class Shape { Frame, FourByThree };

struct ScreenImage {
  int width = 0;
  int height = 0;
  // Each display-memory byte becomes scale_x x scale_y picture pixels.
  int scale_x = 1;
  int scale_y = 1;
  // The pixel aspect as a PNG pHYs chunk gives it (unit unknown): pixels
  // per unit across and down, so a pixel is ppu_y:ppu_x as wide as tall.
  std::uint32_t ppu_x = 1;
  std::uint32_t ppu_y = 1;
  std::array<std::uint8_t, 768> palette{};  // red, green, blue per entry, 0-255
  std::array<std::uint8_t, pc::kScreenBytes> frame{};

  // Picture row `y` (0 to height - 1) into `out`, `width` bytes.
  void row(int y, std::uint8_t* out) const;
};

// The machine's screen as it is now.
ScreenImage screen_image(const pc::Machine& m, Shape shape);

}  // namespace frontends
