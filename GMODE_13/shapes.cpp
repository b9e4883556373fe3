// Lines, rectangle outlines and filled bars, every point through
// wfastputpixel. Loops count in signed 16-bit arithmetic.
#include "GMODE_13/GMODE_13.h"

void wfline(std::int16_t startx, std::int16_t starty, std::int16_t endx, std::int16_t endy) {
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
    wfastputpixel(startx, starty);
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

void wrectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  wfline(left, top, right, top);
  wfline(right, top, right, bottom);
  wfline(right, bottom, left, bottom);
  wfline(left, bottom, left, top);
}

void wbar(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  for (std::int16_t y = top; y <= bottom; ++y) wfline(left, y, right, y);
}
