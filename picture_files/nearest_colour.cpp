/*
 * Searches the whole second table for each entry of the first, so a call makes about 65,000
 * comparisons.
 */
#include "picture_files/nearest_colour.h"

namespace picture_files {

namespace {

int Difference(int a, int b) { return a > b ? a - b : b - a; }

int Distance(const ARGBQUAD& a, const ARGBQUAD& b) {
  return Difference(a.rgbRed, b.rgbRed) + Difference(a.rgbGreen, b.rgbGreen) +
         Difference(a.rgbBlue, b.rgbBlue);
}

}  // namespace

void FindNearestColours(const ARGBQUAD* from, const ARGBQUAD* to, std::uint8_t* colors) {
  for (int i = 0; i < 256; ++i) {
    int min_dif = Distance(from[i], to[0]);
    int mincolor = 0;
    for (int k = 0; k < 256; ++k) {
      const int dif = Distance(from[i], to[k]);
      // Strictly less keeps the lowest index: for distances 5, 3, 3 index 1 is taken and index 2
      // is not.
      if (dif < min_dif) {
        min_dif = dif;
        mincolor = k;
      }
    }
    colors[i] = static_cast<std::uint8_t>(mincolor);
  }
}

}  // namespace picture_files
