// Unicode characters as code page 437 codes, and back.

// Unicode characters as code page 437 codes, and UTF-8 text read as them.
#include "platform/code_page_437.h"

namespace pc {

namespace {

// Unicode characters of code page 437's codes 80h-FFh.
constexpr char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

}  // namespace

// Searches the table from its start, so the code is 80h plus the index: U+00E9 stands at index 2
// and gives 82h. 0 serves as "no such code", so callers must test for it before using the result.
std::uint8_t cp437_code(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  // U+00A0 is the lowest character in the table, so nothing from 7Fh to 9Fh needs the search.
  if (ch < 0xA0) return 0;
  for (std::size_t i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
  }
  return 0;
}

char32_t cp437_char(std::uint8_t code) {
  return code < 0x80 ? static_cast<char32_t>(code) : static_cast<char32_t>(kUpperHalf[code - 0x80]);
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const char32_t ch = cp437_char(static_cast<std::uint8_t>(byte));
    // The table's characters all lie below U+10000: one to three bytes.
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
      // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
      // Three bytes carry 4 + 6 + 6 bits: U+2502 becomes E2 94 82.
      out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
      out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
  }
  return out;
}

// The character is gathered in `ch` and copied to the result only after every check, so each early
// return leaves `ok` false and the character 0, while `size` still says how far to skip.
Utf8Char read_utf8(std::string_view text) {
  Utf8Char c;
  if (text.empty()) return c;
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // At least one byte is taken from here on, which keeps a caller's loop moving over malformed
  // text.
  c.size = 1;
  std::size_t extra = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    c.ch = lead;
    c.ok = true;
    return c;
  }
  if ((lead & 0xE0) == 0xC0) {
    ch = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    ch = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    ch = lead & 0x07;
    extra = 3;
  } else {
    return c;  // a stray continuation byte or an invalid lead byte
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    // The byte that breaks the sequence is not counted, so it is read next as a lead byte: E2 94
    // 41 gives size 2, and the 41h is then read as "A".
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) return c;  // cut short
    ch = (ch << 6) | (byte(k) & 0x3F);
    c.size = k + 1;
  }
  // The least value that needs each number of continuation bytes. C0 AF decodes to 2Fh, below 80h,
  // so it is refused as overlong.
  constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  if (ch < kLeast[extra] || surrogate || ch > 0x10FFFF) return c;
  c.ch = ch;
  c.ok = true;
  return c;
}

std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Utf8Char c = read_utf8(text);
    // Malformed bytes must be removed as well, so this comes before the test of `ok`.
    text.remove_prefix(c.size);
    if (!c.ok) continue;
    // Line ends and tabs are dropped too, since control characters also give 0.
    if (const std::uint8_t code = cp437_code(c.ch); code != 0)
      out.push_back(static_cast<char>(code));
  }
  return out;
}

}  // namespace pc
