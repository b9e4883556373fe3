// Code page 437, the character set of the PC's console and keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The code page 437 code of a Unicode character: printable ASCII as it is,
// and the accented letters, symbols and drawing characters of the upper
// half. 0 when code page 437 lacks it (and for the control characters).
std::uint8_t cp437_code(char32_t ch);

// The Unicode character of code page 437's code `code`: the codes below
// 80h as ASCII has them (control codes included), the upper half as the
// PC draws it.
char32_t cp437_char(std::uint8_t code);

// Code page 437 text in UTF-8, one character for each byte.
std::string cp437_to_utf8(std::string_view text);

}  // namespace pc
