#include "frontends/common/prompt_watch.h"

namespace pc::window {

bool PromptWatch::note(PollKind kind) {
  bool open = open_;
  switch (kind) {
    case PollKind::Port60:
    case PollKind::Mouse:
      // The loop's own reads: no prompt runs.
      open = false;
      last_read_keyboard_ = false;
      break;
    case PollKind::KeyStatus:
      // A second look at the keyboard with no read of the port or the
      // mouse between: the loop looks once a pass, a prompt keeps looking.
      if (last_read_keyboard_) open = true;
      last_read_keyboard_ = true;
      break;
    case PollKind::KeyRead:
      last_read_keyboard_ = true;
      break;
  }
  const bool changed = open != open_;
  open_ = open;
  return changed;
}

}  // namespace pc::window
