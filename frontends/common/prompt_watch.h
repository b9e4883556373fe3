// Whether the program waits in one of its prompts (a size, a file name, or
// a message that waits for a key), told by the way it polls, as a front end
// sees it: the editor's own loop reads port 60h and the mouse on every
// pass, while a prompt reads only the BIOS keyboard, asking again and again
// whether a key waits (and taking each key that does). A front end that
// offers a keyboard of its own (a phone's on-screen one) shows it then.
#pragma once

#include "platform/frontend.h"

namespace pc::window {

class PromptWatch {
 public:
  // The program is about to read `kind`. True when that changes whether a
  // prompt is open.
  bool note(PollKind kind);
  bool open() const { return open_; }

 private:
  bool open_ = false;
  bool last_read_keyboard_ = false;  // the last poll was the BIOS keyboard's
};

}  // namespace pc::window
