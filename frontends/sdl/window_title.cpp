#include "frontends/sdl/window_title.h"

namespace pc::window {

std::string running_title() { return "paint13"; }

std::string ended_unsaved_title() {
  return "paint13: the editor ended without saving - Ctrl+Z goes back, Enter or Esc ends";
}

std::string close_again_title() {
  return "paint13: the picture is not saved - close the window again to lose it";
}

std::string recovery_offer_title() {
  return "paint13: a session did not end cleanly - Ctrl+R restores it";
}

std::string restored_title(bool damaged, bool other_version) {
  if (damaged) return "paint13: session restored up to its last good part (its file is damaged)";
  if (other_version) return "paint13: session of another version restored";
  return "paint13: session restored";
}

std::string unreadable_session_title() {
  return "paint13: the session could not be restored (its file is unreadable)";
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
