// Writing a PIC file: the width and the height on a line each, then one
// line per row from the top, each cell's colour index followed by two
// blanks. Numbers are unsigned decimal (the sizes as 16-bit values) and
// lines end with CR LF.
#pragma once

#include <cstdint>

#include "picture_files/encoded_file.h"

namespace picture_files {

// The PIC bytes of a picture of `width` columns and `height` rows whose
// cell in column cx and row cy is columns[cx][cy]; a size below 1 has no
// cells. Takes one block from the heap for them.
EncodedFile EncodePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns);

}  // namespace picture_files
