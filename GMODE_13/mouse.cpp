// A thin wrapper of the mouse driver; the pointer's state lives in mx, my
// and but.
#include "GMODE_13/GMODE_13.h"
#include "platform/mouse_driver.h"

std::int16_t mx = 0;
std::int16_t my = 0;
std::int16_t but = 0;

void minit() { pc::mouse_reset(); }

void mon() { pc::mouse_show(); }

void moff() { pc::mouse_hide(); }

void mread() {
  but = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
  pc::mouse_status(x, y, buttons);
  mx = x;
  my = y;
  if ((buttons & 1) != 0) but = 1;
  mx = static_cast<std::int16_t>(mx / 2);
}
