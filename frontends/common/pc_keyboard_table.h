// The PC keyboard, each key once: what the hosts call it (the USB usage
// that numbers SDL's scancodes, and the browser's KeyboardEvent.code), the
// set-1 make code it sends to port 60h, its name in the script language,
// and the BIOS key words it gives plain, with Shift, with Ctrl and with
// Alt. Every front end maps its host's keys onto this table; none keeps
// codes of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/key_arrival.h"

namespace frontends {

enum class KeyKind : std::uint8_t {
  // Types a character. The key words are the US layout's; a window or a
  // page takes the character from the host's layout instead, with the
  // key's make code as its scan code.
  Text,
  // Gives a key word without a character: Esc, Enter, Backspace, Tab, the
  // grey cursor block, F1-F12.
  Command,
  // A keypad digit or its point: the cursor block's key word (plain), or
  // with Num Lock its character (the Shift word); Shift swaps the two.
  Keypad,
  // Shift, Ctrl, Alt and the lock keys: no key word of their own.
  Modifier,
};

// In a modifier's column: the modifier leaves the key as it is without it.
inline constexpr std::uint16_t kSame = 0xFFFF;

struct PcKey {
  // The set-1 make code; the break code is make | 80h. The grey keys of the
  // enhanced keyboard (`extended`) send it after an E0h prefix; the port
  // is given the make code alone, the same as the keys' keypad twins.
  std::uint8_t make = 0;
  bool extended = false;
  KeyKind kind = KeyKind::Modifier;
  // The key's USB HID usage (keyboard page), which is the value of SDL's
  // scancode for it, and a second usage hosts give the same key (0: none).
  std::uint16_t usb_usage = 0;
  std::uint16_t usb_usage_2 = 0;
  std::string_view browser_code;
  // Its name in the script language; empty when the language has none.
  std::string_view script_name;
  // BIOS key words (character code low, scan code high): 0 when the
  // combination gives none, kSame where the modifier changes nothing.
  std::uint16_t plain = 0;
  std::uint16_t shift = 0;
  std::uint16_t ctrl = 0;
  std::uint16_t alt = 0;
};

// Every key, in the order of their make codes.
std::span<const PcKey> pc_keys();

// The key with that identifier; null when the PC keyboard has none.
const PcKey* key_by_usb_usage(std::uint16_t usage);
const PcKey* key_by_browser_code(std::string_view code);
const PcKey* key_by_script_name(std::string_view name);

// The key of the US layout that types code page 437 code `code`, and
// whether with Shift; empty for a code no key types.
struct TypedBy {
  const PcKey* key = nullptr;
  bool shift = false;
};
std::optional<TypedBy> key_typing(std::uint8_t code);

// The keystroke that enters code page 437 code `code` (not 0) on the US
// layout, or with Alt and the keypad where no key types it.
pc::Keystroke character_keystroke(std::uint8_t code);
// A press of the key named `script_name` (Enter, Tab) with nothing held.
pc::Keystroke plain_keystroke(std::string_view script_name);

// The modifiers held and the state of Num Lock.
struct Held {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

// The key word of `key` pressed with `held`: Alt's column while Alt is
// held, else Ctrl's while Ctrl is, else Shift's while Shift is, else the
// plain word; a kSame column passes on to the next. A keypad key gives its
// character while exactly one of Num Lock and Shift is on, else its
// cursor word, whatever Ctrl and Alt do. 0: no key word.
std::uint16_t key_word(const PcKey& key, Held held);

// Ctrl with a letter, in any layout: the letter's control code (01h for
// A, 1Ah for Z, in either case) with `make` as its scan code; 0 for
// anything that is not a letter A-Z.
std::uint16_t ctrl_letter_word(std::uint8_t make, char32_t letter);

// True when the word's character code is a printable character (what a
// host delivers as text): 20h-7Eh or 80h-FFh.
bool carries_text(std::uint16_t word);

}  // namespace frontends
