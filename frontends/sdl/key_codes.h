// Host keys as the PC keyboard and BIOS report them: the set-1 make code a
// key sends to port 60h, the BIOS key word of keys that give no text, and
// text in code page 437.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string>

#include "platform/code_page_437.h"

namespace pc::window {

// The set-1 make code of the key at `key` (without an E0h prefix: the grey
// cursor keys send the codes of their keypad twins); 0 for a key the PC
// keyboard does not have. The break code is the make code | 80h.
std::uint8_t make_code(SDL_Scancode key);

// The BIOS key word (character code low, scan code high) of a press that
// gives no text: Enter, Backspace, Tab, Esc, the cursor block, the keypad's
// cursor keys while Num Lock is off, F1-F12 and Ctrl+letter. 0 for a press
// whose key word comes with its text (printable characters) or that has none.
std::uint16_t key_word(SDL_Scancode key, SDL_Keycode sym, std::uint16_t mods);

using pc::cp437_code;

// UTF-8 text as code page 437 codes, dropping characters the code page
// lacks and malformed sequences.
std::string utf8_to_cp437(const char* text);

}  // namespace pc::window
