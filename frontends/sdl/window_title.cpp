// The window's titles.
#include "frontends/sdl/window_title.h"

#include <string_view>

namespace pc::window {

namespace {

constexpr unsigned kScreenshotNoteMs = 2000;
constexpr unsigned kDesktopNoteMs = 5000;

// "paint13 — " and what the title says.
std::string titled(std::string_view what) {
  return std::string(kProgramTitle) + " \xE2\x80\x94 " + std::string(what);  // U+2014 EM DASH
}

}  // namespace

std::string status_title(const frontends::PictureWatch& pictures) {
  if (!pictures.known()) return kProgramTitle;
  return titled(frontends::status_text(pictures.status()));
}

TitleNote file_title(const FileNews& news, unsigned ms) {
  return {titled(frontends::file_note(news)), ms};
}

TitleNote screenshot_title(const frontends::ScreenshotNames& names) {
  return {titled("wrote " + names.frame + " and " + names.four_by_three), kScreenshotNoteMs};
}

TitleNote no_screenshot_title(const std::string& why) {
  return {titled("no screenshot (" + why + ")"), kScreenshotNoteMs};
}

TitleNote desktop_title(const std::string& what) { return {titled(what), kDesktopNoteMs}; }

}  // namespace pc::window
