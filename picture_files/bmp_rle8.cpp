/*
 * Each turn of the loop takes a pair of bytes from the stream and moves a position over the
 * picture. The loop condition bounds the row and a check at each write bounds the column, so the
 * data may move the position past either edge.
 */
#include "picture_files/bmp_rle8.h"

#include <algorithm>
#include <cstring>

namespace picture_files {

void DecodeRle8(ByteStream& packed, std::uint8_t* pixels, std::size_t stride, std::size_t width,
                std::size_t height) {
  std::size_t x = 0;  // position in the picture; may run past the row
  std::size_t y = 0;  // row in file order
  while (y < height) {
    const int first = packed.Next();
    const int second = first >= 0 ? packed.Next() : -1;
    if (second < 0) return;
    std::uint8_t* const row = pixels + y * stride;
    if (first > 0) {
      if (x < width) {
        std::memset(row + x, second,
                    std::min<std::size_t>(static_cast<std::size_t>(first), width - x));
      }
      // Advances by the full run even when it was clipped: at x 8 of width 10, a run of 5 sets two
      // pixels and leaves x at 13.
      x += static_cast<std::size_t>(first);
      continue;
    }
    switch (second) {
      case 0:  // end of the row
        x = 0;
        ++y;
        break;
      case 1:  // end of the bitmap
        return;
      case 2: {  // delta
        const int dx = packed.Next();
        const int dy = dx >= 0 ? packed.Next() : -1;
        if (dy < 0) return;
        x += static_cast<std::size_t>(dx);
        y += static_cast<std::size_t>(dy);
        break;
      }
      default: {  // absolute run
        const std::size_t run = static_cast<std::size_t>(second);
        for (std::size_t i = 0; i < run; ++i, ++x) {
          const int value = packed.Next();
          if (value < 0) return;
          if (x < width) row[x] = static_cast<std::uint8_t>(value);
        }
        // The filler byte after an odd run must be taken, or the next pair would start one byte
        // early.
        if ((run & 1) != 0 && packed.Next() < 0) return;
        break;
      }
    }
  }
}

}  // namespace picture_files
