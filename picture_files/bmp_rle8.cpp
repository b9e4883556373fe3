#include "picture_files/bmp_rle8.h"

#include <algorithm>
#include <cstring>

namespace picture_files {

void DecodeRle8(const std::uint8_t* packed, std::size_t count, std::uint8_t* pixels,
                std::size_t stride, std::size_t width, std::size_t height) {
  std::size_t at = 0;  // next byte of `packed`
  std::size_t x = 0;   // position in the picture; may run past the row
  std::size_t y = 0;   // row in file order
  // Where `n` pixels from x on go: the part that lies inside the current
  // row, or null when none does.
  const auto target = [&](std::size_t n, std::size_t& fits) -> std::uint8_t* {
    if (y >= height || x >= width) return nullptr;
    fits = std::min(n, width - x);
    return pixels + y * stride + x;
  };
  std::size_t kept = 0;
  while (y < height && count - at >= 2) {
    const std::uint8_t first = packed[at];
    const std::uint8_t second = packed[at + 1];
    at += 2;
    if (first > 0) {
      if (std::uint8_t* to = target(first, kept)) std::memset(to, second, kept);
      x += first;
      continue;
    }
    switch (second) {
      case 0:  // end of the row
        x = 0;
        ++y;
        break;
      case 1:  // end of the bitmap
        return;
      case 2:  // delta
        if (count - at < 2) return;
        x += packed[at];
        y += packed[at + 1];
        at += 2;
        break;
      default: {  // absolute run
        const std::size_t run = second;
        const std::size_t present = std::min(run, count - at);
        if (std::uint8_t* to = target(present, kept)) std::memcpy(to, packed + at, kept);
        x += run;
        at += std::min(run + (run & 1), count - at);
        break;
      }
    }
  }
}

}  // namespace picture_files
