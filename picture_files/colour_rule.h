// The colour rule for pictures with colours of their own: each pixel takes
// the colour that the editor's BMP loader gives a colour-table entry of
// that red, green and blue (PaletteSearch of nearest_colour.h, against the
// screen's palette), and a pixel more than half transparent (alpha below
// 128) takes colour 0. With dithering, each pixel's difference from the
// colour it took is spread onto the pixels right of it and below it
// (Floyd-Steinberg: 7/16 right, 3/16 below left, 5/16 below, 1/16 below
// right), in the same palette; a transparent pixel neither takes nor
// spreads any.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "picture_files/nearest_colour.h"

namespace picture_files {

inline constexpr int kOpaqueFrom = 128;  // the least alpha that counts as a colour

class ColourRule {
 public:
  ColourRule(const ARGBQUAD* palette, bool dither);

  // A new picture of `width` pixels a row, its rows to follow from the top.
  void Begin(std::size_t width);

  // One row of `width` pixels, four bytes each (red, green, blue, alpha),
  // into `width` colour indices.
  void MapRow(const std::uint8_t* rgba, std::uint8_t* out);

  // The index for one colour, without dithering.
  std::uint8_t Map(int red, int green, int blue);

 private:
  void MapPlain(const std::uint8_t* rgba, std::uint8_t* out);
  void MapDithered(const std::uint8_t* rgba, std::uint8_t* out);

  PaletteSearch search_;
  ARGBQUAD palette_[256];
  bool dither_;
  std::size_t width_ = 0;
  // Each colour's index once it has been looked for, red << 16 | green << 8
  // | blue; known_ has a bit for each.
  std::unique_ptr<std::uint8_t[]> found_;
  std::unique_ptr<std::uint64_t[]> known_;
  // The differences spread onto this row and the next: three channels for
  // each pixel and one more at each end.
  std::vector<int> this_row_;
  std::vector<int> next_row_;
};

}  // namespace picture_files
