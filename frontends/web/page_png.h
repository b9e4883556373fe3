// Indexed PNGs made in the page, which has no libpng: the same chunks as
// png_file.h writes (IHDR, PLTE, pHYs when the picture has an aspect,
// IDAT, IEND), made in two halves so that the browser's own deflate
// (CompressionStream) can compress the image data between them: the
// chunks before the image data and the scanlines to compress (each row
// after a filter byte of 0, as libpng writes indexed pictures), then the
// IDAT of the compressed scanlines and the IEND. Where the browser has no
// deflate, the scanlines go into zlib's stored form, uncompressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/common/png_file.h"
#include "frontends/common/screen_image.h"

namespace pc::web {

struct PngParts {
  std::vector<std::uint8_t> head;       // the signature and the chunks before IDAT
  std::vector<std::uint8_t> scanlines;  // what IDAT holds, before compression
};

PngParts png_parts(const frontends::IndexedPng& png);
PngParts png_parts(const frontends::ScreenImage& image);

// The IDAT chunk of `zlib` (a zlib stream of the scanlines) and the IEND.
std::vector<std::uint8_t> png_tail(const std::uint8_t* zlib, std::size_t size);

// The scanlines as a zlib stream of stored deflate blocks.
std::vector<std::uint8_t> stored_zlib(const std::uint8_t* scanlines, std::size_t size);

// The whole PNG with the image data stored, uncompressed.
std::vector<std::uint8_t> encode_stored_png(const frontends::ScreenImage& image);

}  // namespace pc::web
