// The page's keys on the PC keyboard: a key event's `code` (the physical
// key, such as "KeyA" or "Numpad7") and its `key` (what the key means with
// the current layout and modifiers, such as "a", "A", "Home" or "Enter")
// looked up in the keyboard table (frontends/common/pc_keyboard_table.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace pc::web {

// Modifier bits of a key event.
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kCtrl = 2;
inline constexpr unsigned kAlt = 4;
inline constexpr unsigned kMeta = 8;

// The set-1 make code of the physical key `code`; 0 for a key the PC
// keyboard does not have.
std::uint8_t make_code(std::string_view code);

// The BIOS key word (character code low, scan code high) of a press of
// `code` meaning `key` with `mods` held: Enter, Backspace, Tab, Esc, the
// cursor block (and the keypad while the browser reports its cursor
// keys), F1-F12, Ctrl+letter, and printable characters in code page 437
// with the key's scan code. 0 when the press gives the program no key word.
std::uint16_t key_word(std::string_view code, std::string_view key, unsigned mods);

}  // namespace pc::web
