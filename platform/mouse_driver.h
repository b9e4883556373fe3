// The mouse driver's functions 0 to 3.
#pragma once

#include <cstdint>

namespace pc {

// Function 0: reset. The pointer is hidden afterwards.
void mouse_reset();
// Function 1: show. Hides nest: each hide needs its own show, and a show
// while the pointer is shown changes nothing.
void mouse_show();
// Function 2: hide.
void mouse_hide();
// Function 3: x 0-639 (twice the pixel column), y 0-199, buttons with the
// left button in bit 0, the right in bit 1 and the middle in bit 2.
void mouse_status(std::int16_t& x, std::int16_t& y, std::uint16_t& buttons);

}  // namespace pc
