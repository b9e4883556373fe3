// Mapping colours onto the screen palette: the one rule for a BMP's colour
// table and for every pixel of a picture with colours of its own.
#pragma once

#include <cstdint>

#include "GMODE_13/GMODE_13.h"

namespace picture_files {

// The 256 entries of a palette laid out for the search, red, green and
// blue apart.
class PaletteSearch {
 public:
  explicit PaletteSearch(const ARGBQUAD* to);

  // The index of the entry nearest to the colour: the distance is the sum
  // of the absolute differences of red, green and blue (the reserved byte
  // takes no part), and of entries at the same distance the lowest index
  // wins.
  std::uint8_t Nearest(int red, int green, int blue) const;

 private:
  std::int16_t red_[256];
  std::int16_t green_[256];
  std::int16_t blue_[256];
};

// NearestColour of `colour` in the 256 entries of `to`.
std::uint8_t NearestColour(const ARGBQUAD& colour, const ARGBQUAD* to);

// For each of the 256 entries of `from`, the nearest entry of `to`.
void FindNearestColours(const ARGBQUAD* from, const ARGBQUAD* to, std::uint8_t* colors);

}  // namespace picture_files
