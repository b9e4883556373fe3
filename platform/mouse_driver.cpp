/*
 * Keeps the pointer's show level and reports the mouse state held in the machine.
 */
#include "platform/mouse_driver.h"

#include "platform/input_queue.h"
#include "platform/machine.h"

namespace pc {

void mouse_reset() { machine().pointer_level = -1; }

void mouse_show() {
  Machine& m = machine();
  if (m.pointer_level < 0) ++m.pointer_level;
}

void mouse_hide() { --machine().pointer_level; }

void mouse_status(std::int16_t& x, std::int16_t& y, std::uint16_t& buttons) {
  begin_read(PollKind::Mouse);
  // Read between begin_read and finish_read, so position and buttons belong to the same counted
  // read.
  const Machine& m = machine();
  x = static_cast<std::int16_t>(m.mouse_x2);
  y = static_cast<std::int16_t>(m.mouse_y);
  buttons = m.buttons;
  finish_read(PollKind::Mouse);
}

}  // namespace pc
