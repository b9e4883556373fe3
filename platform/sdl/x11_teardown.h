// Closing the window on an X server without a stray error.
#pragma once

namespace pc::window {

// While the window closes, SDL may still wake its own event wait with a
// message sent to the window over its second connection to the X server.
// Should the server get to that message after the window is gone, it
// answers BadWindow, and Xlib's default handler would end the process with
// status 1 instead of the program's own. Called just before the window is
// destroyed, this has that one error ignored; any other error still goes to
// the handler that was in place. Does nothing where Xlib is not in use.
void tolerate_late_x11_wakeups();

}  // namespace pc::window
