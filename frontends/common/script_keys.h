// The keys of the script language: the names a script gives keys by, and
// the key words and scan codes they stand for on the US layout, from the
// keyboard table. The runner reads scripts with them and the session
// recorder writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_arrival.h"

namespace frontends {

// A character of code page 437 written in UTF-8, other than a blank (the
// space bar is Space), or one of the key names of the keyboard table
// (Enter, Backspace, Tab, Esc, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 to F10). Empty for anything else.
// Its keystroke as on the US layout (pc_keyboard_table.h).
std::optional<pc::Keystroke> key_by_name(std::string_view name);

// The name whose key word is `word`, if one is; otherwise 0xHHHH.
std::string key_word_name(std::uint16_t word);

}  // namespace frontends
