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

}  // namespace pc::window
