// Decoding 8-bit run-length compressed BMP pixel data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/byte_stream.h"

namespace picture_files {

// Decodes the RLE8 data of `packed` into `pixels`, rows of `stride` bytes
// in file order (the bottom row first), `height` rows of `width` pixels.
// A pair (n, v) with n > 0 is n pixels of index v; the escapes are 0 0
// (end of the row), 0 1 (end of the bitmap), 0 2 dx dy (move right dx and
// up dy) and 0 n for n > 2 (n pixels as they follow, padded to an even
// count of bytes). Pixels that nothing sets keep what `pixels` held; what
// would fall outside a row or the picture is dropped, never written
// elsewhere. The data is read only as far as it is used: decoding ends at
// the end of the bitmap, once the position has left the top row, or where
// the data ends (a pair, a delta or an absolute run cut short).
void DecodeRle8(ByteStream& packed, std::uint8_t* pixels, std::size_t stride, std::size_t width,
                std::size_t height);

}  // namespace picture_files
