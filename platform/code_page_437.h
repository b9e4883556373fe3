// Code page 437, the character set of the PC's console and keyboard.
#pragma once

#include <cstdint>

namespace pc {

// The code page 437 code of a Unicode character: printable ASCII as it is,
// and the accented letters, symbols and drawing characters of the upper
// half. 0 when code page 437 lacks it (and for the control characters).
std::uint8_t cp437_code(char32_t ch);

}  // namespace pc
