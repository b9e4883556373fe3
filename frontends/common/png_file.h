// Writes a screen image as an 8-bit indexed PNG file with libpng: the
// palette of 256 entries, one byte a pixel, and a pHYs chunk with the
// pixel aspect (unit unknown). The same image always gives the same bytes.
#pragma once

#include <string>

#include "frontends/common/screen_image.h"

namespace frontends {

enum class Overwrite { Yes, No };

// On failure returns false with the reason (the system's error text where
// there is one) in `error`; with Overwrite::No a file that exists already
// is a failure (EEXIST) and is left alone.
bool write_png_file(const std::string& path, const ScreenImage& image, Overwrite overwrite,
                    std::string* error);

}  // namespace frontends
