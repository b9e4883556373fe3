// The palette the VGA loads when mode 13h is set: 6-bit red, green, blue.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

std::array<std::uint8_t, 768> default_vga_palette();

}  // namespace pc
