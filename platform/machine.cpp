// The machine state, the BIOS data area and the delivery of input events.
#include "platform/machine.h"

#include <algorithm>

#include "platform/frontend.h"

namespace pc {

namespace {

Machine the_machine;

// A break code or a button release that arrived before the program had
// seen the matching make code or press; held back until it has, so that a
// quick tap is never lost between two polls.
struct Deferred {
  bool make_unread = false;
  bool break_pending = false;
  std::uint8_t break_code = 0;
  std::uint16_t press_unread = 0;     // buttons pressed and not yet read
  std::uint16_t release_pending = 0;  // buttons released before they were read
};
Deferred deferred;

class SilentFrontend final : public Frontend {
 public:
  void poll(PollKind) override {}
  void delay(unsigned) override {}
  void exiting(int) override {}
};
SilentFrontend silent;
Frontend* current = &silent;

void init_bda(Machine& m) {
  m.bda.fill(0);
  const auto put = [&m](std::uint32_t linear, std::uint16_t v) {
    m.bda[linear - kBdaBase] = static_cast<std::uint8_t>(v & 0xFF);
    m.bda[linear - kBdaBase + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  put(kKeyHead, kKeyBufferStart);
  put(kKeyTail, kKeyBufferStart);
  put(0x480, kKeyBufferStart);  // buffer start and end, as the BIOS keeps them
  put(0x482, kKeyBufferEnd);
}

}  // namespace

Machine& machine() { return the_machine; }

void reset_machine() {
  the_machine = Machine{};
  deferred = Deferred{};
  init_bda(the_machine);
}

namespace {
struct BootInit {
  BootInit() { init_bda(the_machine); }
};
BootInit boot_init;
}  // namespace

std::uint8_t peekb(std::uint32_t linear) {
  if (linear < kBdaBase || linear >= kBdaBase + 256) return 0;
  return the_machine.bda[linear - kBdaBase];
}

void pokeb(std::uint32_t linear, std::uint8_t value) {
  if (linear < kBdaBase || linear >= kBdaBase + 256) return;
  the_machine.bda[linear - kBdaBase] = value;
}

std::uint16_t peekw(std::uint32_t linear) {
  return static_cast<std::uint16_t>(peekb(linear) | (peekb(linear + 1) << 8));
}

void pokew(std::uint32_t linear, std::uint16_t value) {
  pokeb(linear, static_cast<std::uint8_t>(value & 0xFF));
  pokeb(linear + 1, static_cast<std::uint8_t>(value >> 8));
}

namespace {
std::uint16_t next_slot(std::uint16_t offset) {
  offset = static_cast<std::uint16_t>(offset + 2);
  return offset >= kKeyBufferEnd ? kKeyBufferStart : offset;
}
}  // namespace

bool key_buffer_full() { return next_slot(peekw(kKeyTail)) == peekw(kKeyHead); }

bool push_key(std::uint16_t key_word) {
  if (key_buffer_full()) return false;
  const std::uint16_t tail = peekw(kKeyTail);
  pokew(kBdaBase + tail, key_word);
  pokew(kKeyTail, next_slot(tail));
  ++the_machine.input_generation;
  return true;
}

std::uint16_t pop_key() {
  const std::uint16_t head = peekw(kKeyHead);
  if (head == peekw(kKeyTail)) return 0;
  const std::uint16_t word = peekw(kBdaBase + head);
  pokew(kKeyHead, next_slot(head));
  return word;
}

int keys_waiting() {
  const int head = peekw(kKeyHead);
  const int tail = peekw(kKeyTail);
  const int span = kKeyBufferEnd - kKeyBufferStart;
  return ((tail - head + span) % span) / 2;
}

void scan_code(std::uint8_t code) {
  ++the_machine.input_generation;
  if ((code & 0x80) != 0 && deferred.make_unread) {
    deferred.break_pending = true;
    deferred.break_code = code;
    return;
  }
  the_machine.port60 = code;
  deferred.make_unread = (code & 0x80) == 0;
  deferred.break_pending = false;
}

void mouse_move(int px, int py) {
  px = std::clamp(px, 0, static_cast<int>(kScreenWidth) - 1);
  py = std::clamp(py, 0, static_cast<int>(kScreenHeight) - 1);
  if (2 * px == the_machine.mouse_x2 && py == the_machine.mouse_y) return;
  the_machine.mouse_x2 = 2 * px;
  the_machine.mouse_y = py;
  ++the_machine.input_generation;
}

void mouse_button(MouseButton button, bool down) {
  const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(button));
  ++the_machine.input_generation;
  if (down) {
    the_machine.buttons |= bit;
    deferred.press_unread |= bit;
    deferred.release_pending &= static_cast<std::uint16_t>(~bit);
  } else if ((deferred.press_unread & bit) != 0) {
    deferred.release_pending |= bit;
  } else {
    the_machine.buttons &= static_cast<std::uint16_t>(~bit);
  }
}

bool pointer_shown() { return the_machine.pointer_level >= 0; }

// Called by the services after the program has read the port or the mouse.
void after_port60_read() {
  ++the_machine.port60_reads;
  deferred.make_unread = false;
  if (deferred.break_pending) {
    deferred.break_pending = false;
    the_machine.port60 = deferred.break_code;
  }
}

void after_mouse_read() {
  ++the_machine.mouse_reads;
  deferred.press_unread = 0;
  if (deferred.release_pending != 0) {
    the_machine.buttons &= static_cast<std::uint16_t>(~deferred.release_pending);
    deferred.release_pending = 0;
  }
}

void set_frontend(Frontend* frontend) { current = frontend != nullptr ? frontend : &silent; }

Frontend& frontend() { return *current; }

}  // namespace pc
