// An indexed PNG in memory without any library, for the web page (which
// has no libpng): the same chunks as png_file.h writes (IHDR, PLTE, pHYs,
// IDAT, IEND), with the image data in zlib's stored form, uncompressed.
// Any PNG reader reads it; it is larger than libpng's.
#pragma once

#include <cstdint>
#include <vector>

#include "frontends/common/screen_image.h"

namespace pc::web {

std::vector<std::uint8_t> encode_stored_png(const frontends::ScreenImage& image);

}  // namespace pc::web
