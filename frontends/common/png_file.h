// The one PNG writer of the front ends and the icon tool: an 8-bit indexed
// picture written with libpng, with a palette of 256 entries, one byte a
// pixel, and when the picture has them the entries' opacities (tRNS) and
// the pixel aspect (pHYs, unit unknown). The same picture always gives the
// same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frontends/common/screen_image.h"

namespace frontends {

struct IndexedPng {
  int width = 0;
  int height = 0;
  const std::uint8_t* palette = nullptr;  // 256 entries of red, green, blue
  const std::uint8_t* alpha = nullptr;    // 256 opacities, 0 clear to 255 opaque; or none
  // Pixels per unit across and down; no pHYs chunk when either is 0.
  std::uint32_t ppu_x = 0;
  std::uint32_t ppu_y = 0;
  // Row `y` (0 to height - 1) into `out`, `width` bytes.
  std::function<void(int y, std::uint8_t* out)> row;
};

// Writes `png` to an open file and leaves it open. On failure returns false
// with libpng's message in `message` ("out of memory" when libpng could
// not start).
bool write_png(std::FILE* file, const IndexedPng& png, std::string* message);

// The PNG's bytes, in `bytes`; false with libpng's message.
bool encode_png(const IndexedPng& png, std::vector<std::uint8_t>& bytes, std::string* message);

enum class Overwrite { Yes, No };

// Writes `png` to `path`, so that the name never holds a cut picture. With
// Overwrite::Yes a file that is there is replaced as the editor's saves
// replace one (picture_files/safe_save.h: whole, keeping what the file
// was); with Overwrite::No the picture takes the name only once it is
// whole, and a file that exists already is a failure (EEXIST) and is left
// alone. On failure returns false with the reason (the system's error text
// where there is one) in `error`, and nothing new is left.
bool write_png_file(const std::string& path, const IndexedPng& png, Overwrite overwrite,
                    std::string* error);

// The screen image, with its palette and its pixel aspect.
bool write_png_file(const std::string& path, const ScreenImage& image, Overwrite overwrite,
                    std::string* error);

// The screen image as a picture to write; it refers to `image`.
IndexedPng indexed_png(const ScreenImage& image);

}  // namespace frontends
