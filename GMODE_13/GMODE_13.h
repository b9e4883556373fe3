// GMODE_13: the graphics library for the 320 x 200 x 256 screen.
//
// Mode set-up and clearing, the drawing colour, pixels, lines, rectangles
// and bars, text drawn with the font captured from the console, the
// palette readout, the mouse wrapper, and image blocks captured from and
// drawn back onto the screen. Everything draws straight into display
// memory, one byte per pixel at offset x + 320 * y.
#pragma once

#include <cstdint>

// One palette entry, in the byte order of a BMP colour-table entry; each
// colour on a 0-255 scale.
struct ARGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};
static_assert(sizeof(ARGBQUAD) == 4);

// --- Screen (screen.cpp) ---------------------------------------------------

// The drawing colour of pixels, lines, rectangles, bars and text.
extern std::uint8_t CurrentColor;

void vga256();
void wcls(int color);
void wsetcolor(std::uint8_t NewColor);
void wfastputpixel(int x, int y);
int wgetpixel(int x, int y);

// --- Shapes (shapes.cpp) ---------------------------------------------------

void wfline(std::int16_t startx, std::int16_t starty, std::int16_t endx, std::int16_t endy);
void wrectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void wbar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);

// --- Text (text.cpp) -------------------------------------------------------

// 256 glyphs of 8 x 8 colour indices, as read back from the console; a
// pixel is ink when it holds 7.
extern std::uint8_t CHARSET[256][64];

void winitcharset();
void woutchar(int left, int top, std::uint8_t Letter);
void wouttextxy(int left, int top, const std::uint8_t* Text, const void* endptr = nullptr);
std::int16_t wgettextwidth(const std::uint8_t* Text, const void* endptr = nullptr);
std::int16_t wgettextheight(const std::uint8_t* Text, const void* endptr = nullptr);

// Convenience overloads for character strings.
inline void wouttextxy(int left, int top, const char* Text, const void* endptr = nullptr) {
  wouttextxy(left, top, reinterpret_cast<const std::uint8_t*>(Text), endptr);
}
inline std::int16_t wgettextwidth(const char* Text, const void* endptr = nullptr) {
  return wgettextwidth(reinterpret_cast<const std::uint8_t*>(Text), endptr);
}
inline std::int16_t wgettextheight(const char* Text, const void* endptr = nullptr) {
  return wgettextheight(reinterpret_cast<const std::uint8_t*>(Text), endptr);
}

// --- Palette (palette.cpp) -------------------------------------------------

void wgetrgb(std::uint8_t color, ARGBQUAD* RGB);
void wgetpalette(ARGBQUAD* Palette);

// --- Mouse (mouse.cpp) -----------------------------------------------------

// The pointer's screen column (0-319) and row (0-199), and 1 while the
// left button is down; set by mread.
extern std::int16_t mx;
extern std::int16_t my;
extern std::int16_t but;

void minit();
void mon();
void moff();
void mread();

// --- Image blocks (image_blocks.cpp) ----------------------------------------

// An image block is a caller-owned byte array: width (1 byte, 0-255),
// height (1 byte, 0-255), then width * height colour indices, rows from top
// to bottom, each row from left to right. Nothing is clipped; callers keep
// rectangles on the screen and widths at most 255.

// Bytes of the block for the rectangle (left, top)-(right, bottom), both
// corners included: (right - left + 1) * (bottom - top + 1) + 2, the sizes
// taken in 16 bits and multiplied in 32.
std::int32_t wimagesize(std::int16_t left, std::int16_t top, std::int16_t right,
                        std::int16_t bottom);
// Captures that rectangle of the screen into `bitmap`, which holds at
// least wimagesize bytes.
void wgetimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
               std::uint8_t* bitmap);
// Draws `bitmap` with its top-left pixel at (left, top). `op`: 0 copy,
// 1 xor, 2 or, 3 and with the screen, 4 the block inverted; any other value
// draws nothing. Ops 1-4 take a scratch block from the heap and draw
// nothing when it cannot be had.
void wputimage(std::int16_t left, std::int16_t top, const std::uint8_t* bitmap, std::int16_t op);
