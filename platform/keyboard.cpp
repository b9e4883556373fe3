/*
 * Answers keyboard reads from the BIOS buffer and port 60h, calling begin_read first so that
 * queued events can arrive before the value is taken.
 */
#include "platform/keyboard.h"

#include "platform/input_queue.h"
#include "platform/machine.h"

namespace pc {

namespace {

bool key_waiting() { return peekw(kKeyHead) != peekw(kKeyTail); }

}  // namespace

int bioskey(int command) {
  if (command == 1) {
    begin_read(PollKind::KeyStatus);
    ++machine().key_polls;
    if (!key_waiting()) return 0;
    const int word = peekw(kBdaBase + peekw(kKeyHead));
    return word != 0 ? word : -1;  // a zero key word still counts as waiting
  }
  if (command != 0) return 0;
  // The wait goes on as status polls, each letting the queue deliver; pop_key runs only once head
  // and tail differ.
  begin_read(PollKind::KeyRead);
  while (!key_waiting()) begin_read(PollKind::KeyStatus);
  const std::uint16_t word = pop_key();
  finish_read(PollKind::KeyRead);
  return word;
}

int kbhit() {
  begin_read(PollKind::KeyStatus);
  ++machine().key_polls;
  return key_waiting() ? 1 : 0;
}

std::uint8_t inportb(std::uint16_t port) {
  // Other ports give FFh without counting as a read of the program's inputs.
  if (port != 0x60) return 0xFF;
  begin_read(PollKind::Port60);
  const std::uint8_t value = machine().port60;
  finish_read(PollKind::Port60);
  return value;
}

void disable() { machine().interrupts_enabled = false; }

void enable() { machine().interrupts_enabled = true; }

}  // namespace pc
