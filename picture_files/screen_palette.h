// The screen's palette as the editor reads it: the VGA's default palette
// of mode 13h, each 6-bit level v as v * 4 (63 as 252), the way
// wgetpalette reads the DAC into PaintClass::Palette at start-up. Pictures
// with colours of their own are mapped onto it, and the BMP files written
// for the editor carry it as their colour table.
#pragma once

#include <array>

#include "GMODE_13/GMODE_13.h"

namespace picture_files {

std::array<ARGBQUAD, 256> ScreenPalette();

}  // namespace picture_files
