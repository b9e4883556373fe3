// Every text the window's title shows, composed here: the program's name
// until the editor has a canvas, then the picture's status
// (frontends/common/picture_status.h); and the notes it shows for a
// while before the status comes back (a file saved or loaded, a
// screenshot written or not, a dropped file not opened), each with how
// long it stays. A new kind of
// note is one more function here.
#pragma once

#include <string>

#include "frontends/common/picture_status.h"
#include "frontends/common/screenshot_names.h"
#include "platform/file_news.h"

namespace pc::window {

// The title while nothing is known of the picture.
inline constexpr char kProgramTitle[] = "paint13";

// A title shown for `ms` milliseconds, then the status again.
struct TitleNote {
  std::string text;
  unsigned ms = 0;
};

// How long a file saved or loaded is told (WindowOptions::file_note_ms).
inline constexpr unsigned kFileNoteMs = 3000;

// "paint13 — cloud.pic, 20 × 20, PIC, colour 4, unsaved", or the
// program's name before the editor's first canvas.
std::string status_title(const frontends::PictureWatch& pictures);
// "paint13 — saved cloud.pic, 3,214 bytes", "paint13 — loaded …".
TitleNote file_title(const FileNews& news, unsigned ms);
// "paint13 — wrote paint13-0001.png and paint13-0001-4x3.png".
TitleNote screenshot_title(const frontends::ScreenshotNames& names);
// "paint13 — no screenshot (why)".
TitleNote no_screenshot_title(const std::string& why);
// "paint13 — photo.png is not opened: why": a file from the desktop that
// does nothing, for five seconds (long enough to read a reason).
TitleNote desktop_title(const std::string& what);
// "paint13 — recording stopped (why)": --record could not write a line.
TitleNote recording_stopped_title(const std::string& why);

// Undo, redo and recovery.
// The editor ended with its picture unsaved; the window waits.
std::string ended_unsaved_title();
// The window was closed with the picture unsaved and no message box could
// ask: the title asks instead.
std::string close_again_title();
// A session that did not end cleanly was found; Ctrl+R restores it. Stands
// until the first step.
std::string recovery_offer_title();
// The session was restored; or only up to its last good part, the file
// being damaged, or one of another version; or it could not be read, or
// its replay went another way (the editor then starts anew).
TitleNote restored_title(bool damaged, bool other_version);
TitleNote unreadable_session_title();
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
