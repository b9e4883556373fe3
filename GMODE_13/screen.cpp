// Mode set-up, clearing, the drawing colour and single pixels.
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "platform/video_bios.h"

std::uint8_t CurrentColor = 7;

void vga256() {
  pc::set_video_mode(0x13);
  // Glyphs are read back from the screen's pixels, so the mode has to be set first.
  winitcharset();
}

void wcls(int color) { std::memset(pc::display_memory(), static_cast<std::uint8_t>(color), 64000); }

void wsetcolor(std::uint8_t NewColor) { CurrentColor = NewColor; }

void wfastputpixel(int x, int y) {
  // Without this test x = 320, y = 0 would land on the first pixel of row 1.
  if (x >= 0 && x <= 319 && y >= 0 && y <= 199) {
    pc::display_memory()[static_cast<std::uint16_t>(x + 320 * y)] = CurrentColor;
  }
}

int wgetpixel(int x, int y) {
  if (x >= 0 && x <= 319 && y >= 0 && y <= 199) {
    return pc::display_memory()[static_cast<std::uint16_t>(x + 320 * y)];
  }
  // A point off the screen can't be told from a pixel of colour 0.
  return 0;
}
