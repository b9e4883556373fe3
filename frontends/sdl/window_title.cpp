#include "frontends/sdl/window_title.h"

namespace pc::window {

std::string running_title() { return "paint13"; }

std::string ended_unsaved_title() {
  return "paint13: the editor ended without saving - Ctrl+Z goes back, Enter or Esc ends";
}

std::string close_again_title() {
  return "paint13: the picture is not saved - close the window again to lose it";
}

CloseQuestion close_question() {
  return {
      "paint13",
      "The picture has changes that are not saved.\n"
      "Close paint13 and lose them?",
      "Close without saving",
      "Go back to the picture",
  };
}

}  // namespace pc::window
