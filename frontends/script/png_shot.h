// Pictures of the machine's screen for the script runner.
#pragma once

#include <string>

namespace script {

// Writes the screen as an 8-bit indexed PNG, 320 x 200: the DAC, scaled
// from 6 to 8 bits, as its 256-entry palette and each display-memory byte
// as a pixel's index. On failure returns false with the reason (the
// system's error text where there is one) in `error`.
bool write_png_shot(const std::string& path, std::string* error);

// Writes the 64,000 bytes of display memory that are shown.
bool write_dump(const std::string& path, std::string* error);

}  // namespace script
