// Mapping a picture's colour table onto the screen palette.
#pragma once

#include <cstdint>

#include "GMODE_13/GMODE_13.h"

namespace picture_files {

// For each of the 256 entries of `from`, the index of the nearest entry
// of `to`: the distance is the sum of the absolute differences of red,
// green and blue (the reserved byte takes no part), and of entries at the
// same distance the lowest index wins.
void FindNearestColours(const ARGBQUAD* from, const ARGBQUAD* to, std::uint8_t* colors);

}  // namespace picture_files
