#include "picture_files/nearest_colour.h"

namespace picture_files {

PaletteSearch::PaletteSearch(const ARGBQUAD* to) {
  for (int k = 0; k < 256; ++k) {
    red_[k] = to[k].rgbRed;
    green_[k] = to[k].rgbGreen;
    blue_[k] = to[k].rgbBlue;
  }
}

std::uint8_t PaletteSearch::Nearest(int red, int green, int blue) const {
  // Every distance first, then the smallest, then the first entry at it:
  // three plain loops over the entries, which the compiler runs many
  // entries a step.
  std::int16_t distance[256];
  for (int k = 0; k < 256; ++k) {
    const int dr = red - red_[k];
    const int dg = green - green_[k];
    const int db = blue - blue_[k];
    distance[k] =
        static_cast<std::int16_t>((dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db));
  }
  std::int16_t least = distance[0];
  for (const std::int16_t d : distance) least = d < least ? d : least;
  int index = 0;
  while (distance[index] != least) ++index;
  return static_cast<std::uint8_t>(index);
}

std::uint8_t NearestColour(const ARGBQUAD& colour, const ARGBQUAD* to) {
  return PaletteSearch(to).Nearest(colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
}

void FindNearestColours(const ARGBQUAD* from, const ARGBQUAD* to, std::uint8_t* colors) {
  const PaletteSearch search(to);
  for (int i = 0; i < 256; ++i) {
    colors[i] = search.Nearest(from[i].rgbRed, from[i].rgbGreen, from[i].rgbBlue);
  }
}

}  // namespace picture_files
