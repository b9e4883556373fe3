// The picture's status, and its texts.
#include "frontends/common/picture_status.h"

#include <string_view>
#include <utility>

#include "platform/code_page_437.h"

namespace frontends {

namespace {

// Puts the picture's state into words and tracks when it changes. PictureWatch compares each set
// of facts with the cell checksum kept from the last save, load or new canvas, and file_done
// renews that checksum and the name before it goes through look.
constexpr std::string_view kTimes = "\xC3\x97";  // U+00D7 MULTIPLICATION SIGN

std::string format_name(Format format) { return format == Format::Bmp ? "BMP" : "PIC"; }

}  // namespace

std::string byte_count(std::uint64_t bytes) {
  std::string digits = std::to_string(bytes);
  // Works from the right, so a comma put in never shifts the next place: 1234567 gets one at 4,
  // then at 1, and becomes 1,234,567.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits + (bytes == 1 ? " byte" : " bytes");
}

std::string status_text(const PictureStatus& s) {
  std::string text = s.name.empty() ? "new picture" : s.name;
  text +=
      ", " + std::to_string(s.width) + " " + std::string(kTimes) + " " + std::to_string(s.height);
  text += ", " + format_name(s.format);
  text += ", colour " + std::to_string(s.colour);
  if (s.unsaved) text += ", unsaved";
  return text;
}

std::string file_note(const pc::FileNews& news) {
  const char* const done = news.kind == pc::FileNews::Kind::Written ? "saved " : "loaded ";
  return done + pc::cp437_to_utf8(news.name) + ", " + byte_count(news.bytes);
}

bool PictureWatch::look(const PictureFacts& now) {
  if (!now.canvas) {
    // Only a canvas seen before can go. The last status stays in place until the next canvas
    // comes.
    gone_ = gone_ || seen_;
    return false;
  }
  if (!seen_ || gone_) {
    // The canvas that start-up or New made: unnamed, and nothing to save yet.
    name_.clear();
    kept_cells_ = now.cells;
    seen_ = true;
    gone_ = false;
  }
  PictureStatus next{name_,      now.width,  now.height,
                     now.format, now.colour, now.cells != kept_cells_};
  if (next == status_) return false;
  status_ = std::move(next);
  return true;
}

bool PictureWatch::file_done(const pc::FileNews& news, const PictureFacts& now) {
  if (!now.canvas) return false;
  name_ = pc::cp437_to_utf8(news.name);
  kept_cells_ = now.cells;
  // Both flags are set before look, which would otherwise take this for a new canvas and clear the
  // name just stored.
  seen_ = true;
  gone_ = false;
  return look(now);
}

}  // namespace frontends
