// The machine state, the BIOS data area and the delivery of input events.
#include "platform/machine.h"

#include <algorithm>

#include "platform/frontend.h"
#include "platform/input_queue.h"

namespace pc {

namespace {

Machine the_machine;

class SilentFrontend final : public Frontend {
 public:
  void poll(PollKind) override {}
  void delay(unsigned) override {}
  void exiting(int) override {}
};
SilentFrontend silent;
Frontend* current = &silent;

// Sets head and tail to the same offset, which is how an empty key buffer is recognised. Offsets
// count from segment 40h, so the first slot, 1Eh, lies at linear 41Eh.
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

// The display number carries on past its old value, so a front end comparing numbers sees the
// cleared screen as new. Machine{} also zeroes the BIOS data area, so init_bda must run after it.
void reset_machine() {
  const std::uint64_t display_generation = the_machine.display_generation;
  the_machine = Machine{};
  the_machine.display_generation = display_generation + 1;
  reset_input_queue();
  init_bda(the_machine);
}

namespace {
// Runs during static initialisation, after the_machine because it is defined later in this file.
// Until then head and tail are 0, outside the key buffer's range.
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
// Slots are two bytes: 3Ch steps to 3Eh, the end, and so wraps to 1Eh.
std::uint16_t next_slot(std::uint16_t offset) {
  offset = static_cast<std::uint16_t>(offset + 2);
  return offset >= kKeyBufferEnd ? kKeyBufferStart : offset;
}
}  // namespace

// One of the 16 slots stays empty, since filling it would make tail equal head, which means empty.
bool key_buffer_full() { return next_slot(peekw(kKeyTail)) == peekw(kKeyHead); }

bool push_key(std::uint16_t key_word) {
  if (key_buffer_full()) return false;
  const std::uint16_t tail = peekw(kKeyTail);
  pokew(kBdaBase + tail, key_word);
  pokew(kKeyTail, next_slot(tail));
  ++the_machine.keys_entered;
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

// Adding the span keeps the difference positive after a wrap: head 3Ah and tail 20h give (-26 +
// 32) % 32 = 6 bytes, 3 keys.
int keys_waiting() {
  const int head = peekw(kKeyHead);
  const int tail = peekw(kKeyTail);
  const int span = kKeyBufferEnd - kKeyBufferStart;
  return ((tail - head + span) % span) / 2;
}

void mouse_move(int px, int py) {
  px = std::clamp(px, 0, static_cast<int>(kScreenWidth) - 1);
  py = std::clamp(py, 0, static_cast<int>(kScreenHeight) - 1);
  // Compared after clamping, so pushing further against an edge does not bump the generation.
  // Column 319 is stored as 638.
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
  } else {
    the_machine.buttons &= static_cast<std::uint16_t>(~bit);
  }
}

bool pointer_shown() { return the_machine.pointer_level >= 0; }

// Null falls back to the silent front end, so frontend() has an object to return. Only the pointer
// is kept: the caller's object must outlive its use here.
void set_frontend(Frontend* frontend) { current = frontend != nullptr ? frontend : &silent; }

Frontend& frontend() { return *current; }

}  // namespace pc
