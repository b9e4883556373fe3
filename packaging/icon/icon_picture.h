// The program's icon: a small picture kept as a PIC file of colour indices
// of the VGA's default palette, made larger by whole numbers and written
// as an indexed PNG, or as RGBA pixels for the window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace icon {

// Index 255 is black in the default palette, like 0; in the icon it
// stands for a transparent pixel.
inline constexpr std::uint8_t kTransparentIndex = 255;

struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> indices;  // row by row from the top

  std::uint8_t at(int x, int y) const {
    return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// Reads a PIC file with the editor's PIC reader. Stricter than the editor,
// since a damaged icon should stop the build: the picture must have a
// width and a height of 1 to 1024 and every one of its cells.
std::optional<IndexedPicture> read_pic(const std::string& path, std::string* error);

// Each pixel as a `factor` x `factor` square.
IndexedPicture scale(const IndexedPicture& picture, int factor);

// The picture for a "maskable" icon of size x size pixels, which a
// desktop may cut to a circle or a rounded square: made larger by the
// largest whole number at which it lies within the circle of radius
// 0.4 x size about the middle (at least 1), centred on `background`, which
// also fills its transparent pixels. `background` must not be
// kTransparentIndex.
IndexedPicture maskable(const IndexedPicture& picture, int size, std::uint8_t background);

// The default palette in 8 bits per channel, and alpha: opaque for every
// index but kTransparentIndex.
std::array<std::uint8_t, 256 * 4> icon_palette_rgba();

// Writes an 8-bit indexed PNG with all 256 palette entries and their
// transparency. On failure returns false with the reason in `error`.
bool write_indexed_png(const std::string& path, const IndexedPicture& picture, std::string* error);

// A C++ header that defines kWindowIconWidth, kWindowIconHeight and
// kWindowIconRgba (red, green, blue, alpha for each pixel, row by row).
std::string rgba_header(const IndexedPicture& picture);

}  // namespace icon
