// The font captured from the console, and text drawn with it.
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "platform/console.h"
#include "platform/video_bios.h"

std::uint8_t CHARSET[256][64];

void winitcharset() {
  for (int c = 0; c < 256; ++c) {
    pc::gotoxy(1, 1);
    // The console takes these codes as controls; they get the blank's glyph.
    if (c == 7 || c == 8 || c == 9 || c == 10 || c == 13) {
      pc::console_printf(" ");
    } else {
      pc::console_printf("%c", c);
    }
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y)
        CHARSET[c][8 * y + x] = static_cast<std::uint8_t>(wgetpixel(x, y));
    }
  }
}

void woutchar(int left, int top, std::uint8_t Letter) {
  const std::uint8_t* glyph = CHARSET[Letter];
  if (left >= 0 && left <= 320 - 8 && top >= 0 && top <= 200 - 8) {
    // The whole glyph is on the screen: no point needs its own test.
    std::uint8_t* row = pc::display_memory() + left + 320 * top;
    const std::uint8_t color = CurrentColor;
    for (int y = 0; y < 8; ++y, row += 320, glyph += 8) {
      for (int x = 0; x < 8; ++x) {
        if (glyph[x] == 7) row[x] = color;
      }
    }
    return;
  }
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (glyph[8 * y + x] == 7) wfastputpixel(left + x, top + y);
    }
  }
}

void wouttextxy(int left, int top, const std::uint8_t* Text, const void* endptr) {
  if (endptr != nullptr || Text == nullptr) return;
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(Text));
  for (std::size_t i = 0; i < n; ++i) woutchar(left + 8 * static_cast<int>(i), top, Text[i]);
}

std::int16_t wgettextwidth(const std::uint8_t* Text, const void* endptr) {
  if (endptr != nullptr || Text == nullptr) return 0;
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(Text));
  return static_cast<std::int16_t>(8 * n);  // counted in 16 bits
}

std::int16_t wgettextheight(const std::uint8_t* Text, const void* endptr) {
  return endptr == nullptr && Text != nullptr ? 8 : 0;
}
