// The adapter's palette, read into ARGBQUAD entries: each 6-bit value v
// becomes v * 4 (63 becomes 252).
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/video_bios.h"

// Needs no heap block, so unlike wgetpalette it has no failure path.
void wgetrgb(std::uint8_t color, ARGBQUAD* RGB) {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  pc::read_dac_entry(color, red, green, blue);
  RGB->rgbRed = static_cast<std::uint8_t>(red * 4);
  RGB->rgbGreen = static_cast<std::uint8_t>(green * 4);
  RGB->rgbBlue = static_cast<std::uint8_t>(blue * 4);
  RGB->rgbReserved = 0;
}

void wgetpalette(ARGBQUAD* Palette) {
  auto* buffer = static_cast<std::uint8_t*>(pc::heap_alloc(768));
  // On failure the adapter goes to text mode 3 for the message and the caller's entries stay as
  // they were; nothing is returned to tell the caller so.
  if (buffer == nullptr) {
    pc::textmode(3);
    pc::console_printf("\nNot enough memory.\n");
    return;
  }
  std::memset(buffer, 0, 768);
  pc::read_dac_block(0, 256, buffer);
  // The block holds red, green, blue for each colour, while ARGBQUAD begins with blue: colour 2
  // takes bytes 6, 7 and 8 as red, green and blue.
  for (int k = 0; k < 256; ++k) {
    Palette[k].rgbRed = static_cast<std::uint8_t>(4 * buffer[3 * k]);
    Palette[k].rgbGreen = static_cast<std::uint8_t>(4 * buffer[3 * k + 1]);
    Palette[k].rgbBlue = static_cast<std::uint8_t>(4 * buffer[3 * k + 2]);
    Palette[k].rgbReserved = 0;
  }
  pc::heap_free(buffer);
}
