// Keys arriving from the keyboard: port 60h and the keyboard interrupt.
#include "platform/key_arrival.h"

#include "platform/machine.h"

namespace pc {

bool key_word_fits() { return machine().interrupts_enabled && !key_buffer_full(); }

bool key_word_arrives(std::uint16_t key_word) {
  // With interrupts off the keyboard interrupt does not run: the key word
  // is never made, though the scan code is at the port.
  if (!machine().interrupts_enabled) return false;
  return push_key(key_word);
}

bool key_down(std::uint8_t make, std::uint16_t key_word) {
  if (make != 0) scan_code(make);
  return key_word != 0 && key_word_arrives(key_word);
}

void key_up(std::uint8_t make) { scan_code(static_cast<std::uint8_t>(make | kBreakBit)); }

bool tap(const Keystroke& key) {
  if (key.alt_keypad) {
    const unsigned code = key.word & 0xFFu;
    key_down(kLeftAltMake, 0);
    for (const unsigned digit : {code / 100, code / 10 % 10, code % 10}) {
      const std::uint8_t pad = kKeypadDigitMake[digit];
      key_down(pad, 0);
      key_up(pad);
    }
    key_up(kLeftAltMake);
    return key_word_arrives(key.word);
  }
  if (key.shift) key_down(kLeftShiftMake, 0);
  const bool entered = key_down(key.make, key.word);
  if (key.shift) key_up(kLeftShiftMake);
  key_up(key.make);
  return entered;
}

}  // namespace pc
