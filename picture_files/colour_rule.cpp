/*
 * Turns rows of RGBA pixels into palette indices, remembering the answer for each 24-bit colour so
 * that the palette is searched once per colour. Begin sets the row width and clears the carried
 * differences; MapRow then takes the rows in order from the top, since dithering hands state from
 * one row to the next. The remembered answers depend on the palette alone, so they stay valid
 * across pictures.
 */
#include "picture_files/colour_rule.h"

#include <algorithm>
#include <cstring>

namespace picture_files {

namespace {

constexpr std::size_t kColours = std::size_t{1} << 24;

int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Only known_ is zeroed; found_ starts uninitialised and an entry may be read only once its bit is
// set.
ColourRule::ColourRule(const ARGBQUAD* palette, bool dither)
    : search_(palette),
      dither_(dither),
      found_(new std::uint8_t[kColours]),
      known_(new std::uint64_t[kColours / 64]()) {
  std::memcpy(palette_, palette, sizeof palette_);
}

void ColourRule::Begin(std::size_t width) {
  width_ = width;
  if (dither_) {
    this_row_.assign(3 * (width + 2), 0);
    next_row_.assign(3 * (width + 2), 0);
  }
}

// Each channel must be 0 to 255, or the key would mix channels or run past the tables.
std::uint8_t ColourRule::Map(int red, int green, int blue) {
  const auto key = static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
  const std::uint64_t bit = std::uint64_t{1} << (key & 63);
  std::uint64_t& word = known_[key >> 6];
  if ((word & bit) == 0) {
    found_[key] = search_.Nearest(red, green, blue);
    word |= bit;
  }
  return found_[key];
}

void ColourRule::MapRow(const std::uint8_t* rgba, std::uint8_t* out) {
  if (dither_) {
    MapDithered(rgba, out);
  } else {
    MapPlain(rgba, out);
  }
}

void ColourRule::MapPlain(const std::uint8_t* rgba, std::uint8_t* out) {
  // A run of pixels of one colour costs one look-up.
  std::uint32_t last = 0;
  std::uint8_t last_index = 0;
  bool any = false;
  for (std::size_t x = 0; x < width_; ++x, rgba += 4) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, rgba, 4);
    if (!any || pixel != last) {
      any = true;
      last = pixel;
      last_index = rgba[3] < kOpaqueFrom ? 0 : Map(rgba[0], rgba[1], rgba[2]);
    }
    out[x] = last_index;
  }
}

void ColourRule::MapDithered(const std::uint8_t* rgba, std::uint8_t* out) {
  // What the previous row spread downwards becomes this row's input; the older buffer is cleared
  // for reuse.
  std::swap(this_row_, next_row_);
  std::fill(next_row_.begin(), next_row_.end(), 0);
  // Pixel x's differences are at 3 * (x + 1).
  for (std::size_t x = 0; x < width_; ++x, rgba += 4) {
    if (rgba[3] < kOpaqueFrom) {
      out[x] = 0;
      continue;
    }
    const std::size_t at = 3 * (x + 1);
    int wanted[3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Sixteenths, rounded to the nearest level.
      const int spread = this_row_[at + c];
      // Halves round away from zero on both sides: 24 gives 2 and -24 gives -2.
      const int rounded = spread >= 0 ? (spread + 8) / 16 : -((-spread + 8) / 16);
      wanted[c] = Clamp(rgba[c] + rounded);
    }
    const std::uint8_t index = Map(wanted[0], wanted[1], wanted[2]);
    out[x] = index;
    const int got[3] = {palette_[index].rgbRed, palette_[index].rgbGreen, palette_[index].rgbBlue};
    for (std::size_t c = 0; c < 3; ++c) {
      const int error = wanted[c] - got[c];
      // The weights add up to 16, and the spare pixel at each end takes what falls outside the
      // row.
      this_row_[at + 3 + c] += 7 * error;
      next_row_[at - 3 + c] += 3 * error;
      next_row_[at + c] += 5 * error;
      next_row_[at + 3 + c] += error;
    }
  }
}

}  // namespace picture_files
