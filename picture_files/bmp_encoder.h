// Writing an 8-bit BMP file: the 14-byte file header, the 40-byte
// information header, the 256 colours of `palette` as the colour table
// and the rows, bottom row first, each padded with zeros to a multiple of
// 4 bytes. The header values are those of bmp_layout.h, with 4730 and
// 4720 pixels per metre.
#pragma once

#include <cstdint>

#include "GMODE_13/GMODE_13.h"
#include "picture_files/encoded_file.h"

namespace picture_files {

// The BMP bytes of a picture of `width` columns and `height` rows whose
// cell in column cx and row cy is columns[cx][cy]; a size below 1 has no
// pixels, and the header holds each size widened with its sign. Takes one
// block from the heap for them.
EncodedFile EncodeBmp(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns,
                      const ARGBQUAD* palette);

}  // namespace picture_files
