// Where the program waits, told from the order of its polls as the PC's
// hardware would see it: the editor's event loop reads the keyboard port
// on every pass (then the mouse, then the key buffer), while a prompt or
// a message asks only the key buffer, again and again, until a key comes.
#pragma once

#include "platform/frontend.h"

namespace pc {

class ProgramWait {
 public:
  enum class Place {
    Unknown,
    // At the start of a pass of the event loop (a read of port 60h).
    EventLoop,
    // Asking the key buffer a second time without reading port 60h in
    // between: a prompt or a message waiting for a key.
    KeyBuffer,
  };

  // The program is about to poll `kind`.
  void saw(PollKind kind);
  Place place() const { return place_; }

 private:
  Place place_ = Place::Unknown;
  bool last_was_key_status_ = false;
};

}  // namespace pc
