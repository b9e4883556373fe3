// The window's titles.
#include "frontends/sdl/window_title.h"

#include <string_view>

namespace pc::window {

namespace {

// Also the time for a recording that stopped, so changing it alters both kinds of note.
constexpr unsigned kScreenshotNoteMs = 2000;
constexpr unsigned kRestoredNoteMs = 4000;
constexpr unsigned kDesktopNoteMs = 5000;

// "paint13 — " and what the title says.
std::string titled(std::string_view what) {
  // The dash is given as its three UTF-8 bytes. A hex escape takes in every hex digit that
  // follows, so the space after it is what ends the last one.
  return std::string(kProgramTitle) + " \xE2\x80\x94 " + std::string(what);  // U+2014 EM DASH
}

}  // namespace

std::string status_title(const frontends::PictureWatch& pictures) {
  // The status is asked for only once the editor has a canvas to tell of.
  if (!pictures.known()) return kProgramTitle;
  return titled(frontends::status_text(pictures.status()));
}

// The only note here whose time comes from the caller.
TitleNote file_title(const FileNews& news, unsigned ms) {
  return {titled(frontends::file_note(news)), ms};
}

TitleNote screenshot_title(const frontends::ScreenshotNames& names) {
  return {titled("wrote " + names.frame + " and " + names.four_by_three), kScreenshotNoteMs};
}

TitleNote no_screenshot_title(const std::string& why) {
  return {titled("no screenshot (" + why + ")"), kScreenshotNoteMs};
}

std::string ended_unsaved_title() {
  return titled("the editor ended without saving; Ctrl+Z goes back, Enter or Esc ends");
}

std::string close_again_title() {
  return titled("the picture is not saved; close the window again to lose it");
}

std::string recovery_offer_title() {
  return titled("a session did not end cleanly; Ctrl+R restores it");
}

TitleNote restored_title(bool damaged, bool other_version) {
  // Damage is told first: a file both damaged and of another version is reported as damaged.
  if (damaged) {
    return {titled("session restored up to its last good part (its file is damaged)"),
            kRestoredNoteMs};
  }
  if (other_version) return {titled("session of another version restored"), kRestoredNoteMs};
  return {titled("session restored"), kRestoredNoteMs};
}

TitleNote unreadable_session_title() {
  return {titled("the session could not be restored (its file is unreadable or changed)"),
          kRestoredNoteMs};
}

// The strings are matched to CloseQuestion by position, and all four are of one type, so swapping
// the last two would compile and exchange the buttons' labels.
CloseQuestion close_question() {
  return {
      kProgramTitle,
      "The picture has changes that are not saved.\n"
      "Close paint13 and lose them?",
      "Close without saving",
      "Go back to the picture",
  };
}

TitleNote desktop_title(const std::string& what) { return {titled(what), kDesktopNoteMs}; }

TitleNote recording_stopped_title(const std::string& why) {
  return {titled("recording stopped (" + why + ")"), kScreenshotNoteMs};
}

}  // namespace pc::window
