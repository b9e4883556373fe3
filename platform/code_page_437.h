// Code page 437, the character set of the PC's console and keyboard, and
// UTF-8 text read as it: the one conversion from host text to the PC's
// character codes.
#pragma once

#include <cstddef>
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

// One character at the start of UTF-8 text.
struct Utf8Char {
  char32_t ch = 0;       // the character (0 when malformed)
  std::size_t size = 0;  // bytes it takes (at least 1 of non-empty text)
  bool ok = false;       // a well-formed character
};

// Reads the character that begins `text`. A malformed sequence takes its
// lead byte and the continuation bytes that follow it, up to the first
// byte that cannot continue it (so reading goes on from there): a stray
// continuation byte or an invalid lead byte, a sequence cut short, an
// overlong form, a surrogate or a value above U+10FFFF. Empty text gives
// size 0.
Utf8Char read_utf8(std::string_view text);

// UTF-8 text as code page 437 codes, dropping characters the code page
// lacks and malformed sequences.
std::string utf8_to_cp437(std::string_view text);

}  // namespace pc
