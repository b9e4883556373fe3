// The program's place, from the order of its polls.
#include "frontends/common/program_wait.h"

namespace pc {

void ProgramWait::saw(PollKind kind) {
  switch (kind) {
    case PollKind::Port60:
      place_ = Place::EventLoop;
      break;
    case PollKind::KeyStatus:
      // The event loop asks once a pass; a pointer action of that pass may
      // have opened a prompt, so only the second ask in a row tells.
      place_ = last_was_key_status_ ? Place::KeyBuffer : Place::Unknown;
      break;
    case PollKind::Mouse:
    case PollKind::KeyRead:
      place_ = Place::Unknown;
      break;
  }
  last_was_key_status_ = kind == PollKind::KeyStatus;
}

}  // namespace pc
