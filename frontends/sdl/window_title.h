// The texts of the window's title and of its question before closing, each
// in one function, so that what the title says lives in one place.
#pragma once

#include <string>

namespace pc::window {

// The title while the editor runs.
std::string running_title();
// The editor ended with its picture unsaved; the window waits.
std::string ended_unsaved_title();
// The window was closed with the picture unsaved and no message box
// could ask: the title asks instead.
std::string close_again_title();
// A session that did not end cleanly was found; Ctrl+R restores it.
std::string recovery_offer_title();
// The session was restored; or only up to its last good part, the file
// being damaged or of another version; or could not be read at all.
std::string restored_title(bool damaged, bool other_version);
std::string unreadable_session_title();
// Asked when the window is closed with the picture unsaved: the message
// box's title, its text and its two buttons.
struct CloseQuestion {
  std::string title;
  std::string text;
  std::string close;  // ends paint13, the picture lost
  std::string stay;   // goes back to the editor
};
CloseQuestion close_question();

}  // namespace pc::window
