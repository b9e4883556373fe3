#include "platform/keyboard.h"

#include "platform/frontend.h"
#include "platform/machine.h"

namespace pc {

namespace {

bool key_waiting() { return peekw(kKeyHead) != peekw(kKeyTail); }

}  // namespace

int bioskey(int command) {
  if (command == 1) {
    frontend().poll(PollKind::KeyStatus);
    ++machine().key_polls;
    if (!key_waiting()) return 0;
    const int word = peekw(kBdaBase + peekw(kKeyHead));
    return word != 0 ? word : -1;  // a zero key word still counts as waiting
  }
  if (command != 0) return 0;
  frontend().poll(PollKind::KeyRead);
  while (!key_waiting()) frontend().poll(PollKind::KeyStatus);
  return pop_key();
}

int kbhit() {
  frontend().poll(PollKind::KeyStatus);
  ++machine().key_polls;
  return key_waiting() ? 1 : 0;
}

std::uint8_t inportb(std::uint16_t port) {
  if (port != 0x60) return 0xFF;
  frontend().poll(PollKind::Port60);
  const std::uint8_t value = machine().port60;
  after_port60_read();
  return value;
}

void disable() { machine().interrupts_enabled = false; }

void enable() { machine().interrupts_enabled = true; }

}  // namespace pc
