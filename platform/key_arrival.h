// Keys arriving from the keyboard, as a front end delivers them: a key's
// make code reaches port 60h, and the keyboard interrupt (IRQ 1) turns the
// key into its key word in the BIOS buffer. The interrupt runs only while
// maskable interrupts are on; a key word that comes while they are off,
// or that finds the buffer full, is lost, as on the PC.
#pragma once

#include <cstdint>

namespace pc {

// The bit that turns a make code into the key's break code.
inline constexpr std::uint8_t kBreakBit = 0x80;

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

}  // namespace pc
