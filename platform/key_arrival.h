// Keys arriving from the keyboard, as a front end delivers them: a key's
// make code reaches port 60h, and the keyboard interrupt (IRQ 1) turns the
// key into its key word in the BIOS buffer. The interrupt runs only while
// maskable interrupts are on; a key word that comes while they are off,
// or that finds the buffer full, is lost, as on the PC.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// The bit that turns a make code into the key's break code.
inline constexpr std::uint8_t kBreakBit = 0x80;

// Make codes of the keys pressed around others: the left Shift, the left
// Alt, and the keypad's digits 0 to 9 (the cursor block's twins).
inline constexpr std::uint8_t kLeftShiftMake = 0x2A;
inline constexpr std::uint8_t kLeftAltMake = 0x38;
inline constexpr std::array<std::uint8_t, 10> kKeypadDigitMake = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                                  0x4C, 0x4D, 0x47, 0x48, 0x49};

// One press of a key: the key word that enters the BIOS buffer (character
// code low, scan code high), the make code sent to port 60h, and whether
// Shift is held around it. A character that no key types is entered with
// Alt held and its decimal code on the keypad (`alt_keypad`): its word is
// the code with scan code 0, and it has no make code of its own.
struct Keystroke {
  std::uint16_t word = 0;
  std::uint8_t make = 0;
  bool shift = false;
  bool alt_keypad = false;

  bool operator==(const Keystroke&) const = default;
};

// True when a key word arriving now would enter the BIOS buffer:
// interrupts are on and the buffer has room.
bool key_word_fits();

// The keyboard interrupt's work for a key word (character code low, scan
// code high): into the BIOS buffer, unless interrupts are off or the
// buffer is full. True when it was buffered.
bool key_word_arrives(std::uint16_t key_word);

// A key goes down (or repeats, as the keyboard's typematic does): its make
// code at port 60h (none for 0), then its key word (none for 0) as
// key_word_arrives takes it. True when a key word was buffered.
bool key_down(std::uint8_t make, std::uint16_t key_word);

// A key goes up: its break code at port 60h.
void key_up(std::uint8_t make);

// A key typed: pressed and let go at once. Shift goes down before the key
// and up before it, so that the port is left holding the key's own break
// code; an Alt-keypad character is Alt held while the three digits of its
// code are tapped on the keypad, the BIOS entering it as Alt goes up.
// True when its word entered the buffer.
bool tap(const Keystroke& key);

}  // namespace pc
