// The keys of the script language: the names a script gives keys by, and
// the key words and scan codes they stand for on the US layout. The runner
// reads scripts with them and the session recorder writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace script {

// One key as the keyboard delivers it: the word that enters the BIOS
// buffer (character code low, scan code high), the make code sent to port
// 60h, and whether the key needs Shift on the US layout.
struct KeyStroke {
  std::uint16_t word = 0;
  std::uint8_t make = 0;
  bool shift = false;

  bool operator==(const KeyStroke&) const = default;
};

// A printable character (0x21-0x7E) or one of the key names Enter,
// Backspace, Tab, Esc, Space, Up, Down, Left, Right, Home, End, PgUp,
// PgDn, Ins, Del, F1 to F10. Empty for anything else.
std::optional<KeyStroke> key_by_name(std::string_view name);

// The key of a printable character (0x21-0x7E).
std::optional<KeyStroke> key_for_char(char c);

// The name whose key word is `word`, if one is; otherwise 0xHHHH.
std::string key_word_name(std::uint16_t word);

}  // namespace script
