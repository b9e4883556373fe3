// The window's keys on the PC keyboard: SDL's scancodes and modifiers
// looked up in the keyboard table (frontends/common/pc_keyboard_table.h).
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

namespace pc::window {

// The set-1 make code of the key at `key`; 0 for a key the PC keyboard
// does not have.
std::uint8_t make_code(SDL_Scancode key);

// The BIOS key word (character code low, scan code high) of a press that
// gives no text: Enter, Backspace, Tab, Esc, the cursor block, the keypad's
// cursor keys while Num Lock is off (on, with Shift), F1-F12 and
// Ctrl+letter, the letter being the one the host's layout puts on the key
// (`sym`). 0 for a press whose key word comes with its text (SDL's text
// input, in the host's layout) or that has none.
std::uint16_t key_word(SDL_Scancode key, SDL_Keycode sym, std::uint16_t mods);

}  // namespace pc::window
