// Lines, rectangle outlines and filled bars. Loops count in signed 16-bit
// arithmetic, and every shape draws exactly the points on the screen that
// stepping it point by point through wfastputpixel would draw.
//
// Lines along an axis and bars are clipped once and filled a row at a time.
// That shortcut holds while the 16-bit counting follows the plane: the
// difference of the two ends fits in 16 bits, and so do the error sums,
// which reach twice the line's length. Beyond that (a line longer than
// kLongestCountedLine) the sums wrap, the steps stray from the straight
// path, and such lines are drawn by stepping point by point instead.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "platform/video_bios.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// The longest distance whose error sums (at most twice the distance) still
// fit in a signed 16-bit value.
constexpr int kLongestCountedLine = 16383;

bool on_screen_column(int x) { return x >= 0 && x < kWidth; }
bool on_screen_row(int y) { return y >= 0 && y < kHeight; }

// The line stepped point by point, each point clipped to the screen.
void step_line(std::int16_t startx, std::int16_t starty, std::int16_t endx, std::int16_t endy) {
  std::uint8_t* const screen = pc::display_memory();
  const std::uint8_t color = CurrentColor;
  std::int16_t delta_x = static_cast<std::int16_t>(endx - startx);
  std::int16_t delta_y = static_cast<std::int16_t>(endy - starty);
  const std::int16_t incx = delta_x > 0 ? 1 : (delta_x == 0 ? 0 : -1);
  const std::int16_t incy = delta_y > 0 ? 1 : (delta_y == 0 ? 0 : -1);
  if (delta_x < 0) delta_x = static_cast<std::int16_t>(-delta_x);
  if (delta_y < 0) delta_y = static_cast<std::int16_t>(-delta_y);
  const std::int16_t distance = delta_x > delta_y ? delta_x : delta_y;
  // The error sums: the minor axis moves once its sum passes `distance`,
  // so it lags behind the ideal line; the last pass plots the end point.
  std::int16_t x = 0;
  std::int16_t y = 0;
  for (std::int16_t t = 0; t <= distance + 1; ++t) {
    if (on_screen_column(startx) && on_screen_row(starty)) {
      screen[startx + kWidth * starty] = color;
    }
    x = static_cast<std::int16_t>(x + delta_x);
    y = static_cast<std::int16_t>(y + delta_y);
    if (x > distance) {
      x = static_cast<std::int16_t>(x - distance);
      startx = static_cast<std::int16_t>(startx + incx);
    }
    if (y > distance) {
      y = static_cast<std::int16_t>(y - distance);
      starty = static_cast<std::int16_t>(starty + incy);
    }
  }
}

// Columns from..to (either order) of one screen row, clipped.
void fill_row(std::uint8_t* screen, int y, int from, int to, std::uint8_t color) {
  int left = from < to ? from : to;
  int right = from < to ? to : from;
  if (left < 0) left = 0;
  if (right > kWidth - 1) right = kWidth - 1;
  if (left > right) return;
  std::memset(screen + kWidth * y + left, color, static_cast<std::size_t>(right - left + 1));
}

// Whether the line from `from` to `to` along one axis is stepped the way
// the plane has it: every point between the two ends, both included.
bool counted_straight(std::int16_t from, std::int16_t to) {
  const int length = to > from ? to - from : from - to;
  return length <= kLongestCountedLine;
}

}  // namespace

void wfline(std::int16_t startx, std::int16_t starty, std::int16_t endx, std::int16_t endy) {
  if (starty == endy && counted_straight(startx, endx)) {
    if (on_screen_row(starty)) fill_row(pc::display_memory(), starty, startx, endx, CurrentColor);
    return;
  }
  if (startx == endx && counted_straight(starty, endy)) {
    if (!on_screen_column(startx)) return;
    int top = starty < endy ? starty : endy;
    int bottom = starty < endy ? endy : starty;
    if (top < 0) top = 0;
    if (bottom > kHeight - 1) bottom = kHeight - 1;
    std::uint8_t* p = pc::display_memory() + kWidth * top + startx;
    const std::uint8_t color = CurrentColor;
    for (int y = top; y <= bottom; ++y, p += kWidth) *p = color;
    return;
  }
  step_line(startx, starty, endx, endy);
}

void wrectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  wfline(left, top, right, top);
  wfline(right, top, right, bottom);
  wfline(right, bottom, left, bottom);
  wfline(left, bottom, left, top);
}

void wbar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (top > bottom) return;
  if (bottom == INT16_MAX) {
    // The row count can never pass the largest 16-bit value: the rows wrap
    // round and the loop runs on, as the counting dictates.
    for (std::int16_t y = top; y <= bottom; ++y) wfline(left, y, right, y);
    return;
  }
  // Rows off the screen draw nothing; each row on it is the same line.
  const int first = top < 0 ? 0 : top;
  const int last = bottom > kHeight - 1 ? kHeight - 1 : bottom;
  if (counted_straight(left, right)) {
    std::uint8_t* const screen = pc::display_memory();
    const std::uint8_t color = CurrentColor;
    const bool whole_rows =
        (left <= 0 && right >= kWidth - 1) || (right <= 0 && left >= kWidth - 1);
    if (whole_rows && first <= last) {
      // Rows that span the screen lie end to end in display memory.
      std::memset(screen + kWidth * first, color,
                  static_cast<std::size_t>(kWidth * (last - first + 1)));
      return;
    }
    for (int y = first; y <= last; ++y) fill_row(screen, y, left, right, color);
    return;
  }
  for (int y = first; y <= last; ++y) {
    step_line(left, static_cast<std::int16_t>(y), right, static_cast<std::int16_t>(y));
  }
}
