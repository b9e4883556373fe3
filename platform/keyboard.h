// The BIOS keyboard services, the keyboard controller's data port and the
// interrupt flag that guards the BIOS key buffer.
#pragma once

#include <cstdint>

namespace pc {

// bioskey(1): nonzero while a key waits (the key stays queued).
// bioskey(0): waits for a key and removes it: character code in the low
// byte (0 for cursor and function keys), scan code in the high byte.
int bioskey(int command);
// Nonzero while a key waits.
int kbhit();
// Reads an I/O port; port 60h gives the last scan code the keyboard sent.
std::uint8_t inportb(std::uint16_t port);
// Maskable interrupts off and on again: while they are off, no key enters
// the BIOS buffer.
void disable();
void enable();

}  // namespace pc
