// The keys of the script language: the names a script gives keys by, and
// the key words and scan codes they stand for on the US layout, from the
// keyboard table. The runner reads scripts with them and the session
// recorder writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace script {

// One key as the keyboard delivers it: the word that enters the BIOS
// buffer (character code low, scan code high), the make code sent to port
// 60h, and whether the key needs Shift on the US layout. A character
// that no key of the US layout types is entered as on the PC, with Alt
// held and the character's decimal code typed on the keypad: its word is
// the character code with scan code 0, and it has no make code.
struct KeyStroke {
  std::uint16_t word = 0;
  std::uint8_t make = 0;
  bool shift = false;
  bool alt_keypad = false;

  bool operator==(const KeyStroke&) const = default;
};

// A character of code page 437 written in UTF-8, other than a blank (the
// space bar is Space), or one of the key names of the keyboard table
// (Enter, Backspace, Tab, Esc, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 to F10). Empty for anything else.
std::optional<KeyStroke> key_by_name(std::string_view name);

// The key stroke that enters code page 437 code `code` (not 0).
KeyStroke character_stroke(std::uint8_t code);

// The name whose key word is `word`, if one is; otherwise 0xHHHH.
std::string key_word_name(std::uint16_t word);

}  // namespace script
