// Pictures of the machine's screen for the script runner.
#pragma once

#include <string>

#include "frontends/common/screen_image.h"

namespace script {

// Writes the screen as an 8-bit indexed PNG (frontends/common/png_file.h):
// 320 x 200 with the DAC, scaled from 6 to 8 bits, as its 256-entry
// palette and each display-memory byte as a pixel's index; or the
// 1600 x 1200 copy of `shape` FourByThree. Replaces a file of that name
// as the editor's saves do (picture_files/safe_save.h): whole or not at all.
// On failure returns false with the reason (the system's error text where
// there is one) in `error`.
bool write_png_shot(const std::string& path, std::string* error,
                    frontends::Shape shape = frontends::Shape::Frame);

// Writes the 64,000 bytes of display memory that are shown, replacing a
// file of that name in the same way.
bool write_dump(const std::string& path, std::string* error);

}  // namespace script
