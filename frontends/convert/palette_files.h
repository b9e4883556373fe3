// The screen's palette written for other programs, its 6-bit levels as
// 8-bit (63 as 255) as the window's screenshots give them: a GIMP palette
// (.gpl), a JASC palette (.pal), a Photoshop colour table (.act: 768 bytes
// of red, green, blue) or a list of hex colours (#rrggbb, one a line).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace convert {

// The bytes of the palette file that `path`'s extension names (a hex list
// for any but .gpl, .pal and .act).
std::vector<std::uint8_t> palette_file(std::string_view path);

}  // namespace convert
