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

}  // namespace pc
