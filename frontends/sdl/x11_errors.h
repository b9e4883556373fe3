// A filter for one harmless X error that Xlib would otherwise make fatal.
#pragma once

namespace pc::window {

// SDL wakes its own event wait with a message to the window, sent over a
// second connection to the X server. When the window closes, the server
// may get to the last such message after the window is gone and answer
// BadWindow, which Xlib's default handler turns into exit status 1 in place
// of the program's own. Installed before SDL starts (SDL keeps the handler
// it finds and puts it back when it quits, as the last connections close),
// this ignores a BadWindow answer to a sent event; every other error goes
// on to Xlib's handler as before. Does nothing without Xlib.
void filter_x11_errors();

}  // namespace pc::window
