/*
 * Turns a position in the arrow into clear, outline or fill by looking up one character of a small
 * text picture, row by y and column by x.
 */
#include "frontends/common/pointer_arrow.h"

namespace frontends {

namespace {

// 'X' outline (black), 'o' fill (white), '.' clear.
constexpr const char* kArrow[kArrowHeight] = {
    "X..........",  //
    "XX.........",  //
    "XoX........",  //
    "XooX.......",  //
    "XoooX......",  //
    "XooooX.....",  //
    "XoooooX....",  //
    "XooooooX...",  //
    "XoooooooX..",  //
    "XooooooooX.",  //
    "XoooooXXXXX",  //
    "XooXooX....",  //
    "XoX.XooX...",  //
    "XX..XooX...",  //
    ".....XooX..",  //
    "......XX...",  //
};

}  // namespace

ArrowPixel arrow_pixel(int x, int y) {
  // Tested before the lookup, which has no check of its own: row 16 would lie past the table.
  if (x < 0 || y < 0 || x >= kArrowWidth || y >= kArrowHeight) return ArrowPixel::Clear;
  switch (kArrow[y][x]) {
    case 'X':
      return ArrowPixel::Outline;
    case 'o':
      return ArrowPixel::Fill;
    default:
      return ArrowPixel::Clear;
  }
}

}  // namespace frontends
