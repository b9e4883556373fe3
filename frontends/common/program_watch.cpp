// Where the program is: its polls, and its screen read back from display
// memory.
#include "frontends/common/program_watch.h"

#include "platform/console_font.h"

namespace frontends {

using pc::Machine;

bool ProgramWatch::saw(pc::PollKind kind) {
  const Place before = place_;
  switch (kind) {
    case pc::PollKind::Port60:
      place_ = Place::EventLoop;
      last_read_keyboard_ = false;
      break;
    case pc::PollKind::Mouse:
      place_ = Place::Unknown;
      last_read_keyboard_ = false;
      break;
    case pc::PollKind::KeyStatus:
      // The loop asks once a pass; a prompt keeps asking.
      place_ = last_read_keyboard_ ? Place::KeyWait : Place::Unknown;
      last_read_keyboard_ = true;
      break;
    case pc::PollKind::KeyRead:
      // Taking a key: the loop's (after its one ask) or a prompt's.
      last_read_keyboard_ = true;
      break;
  }
  return (before == Place::KeyWait) != (place_ == Place::KeyWait);
}

namespace {

constexpr int kWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kHeight = static_cast<int>(pc::kScreenHeight);
constexpr int kGlyph = 8;  // the font's cells are 8 x 8 pixels

// Colours of the editor's screen in the adapter's default palette.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kWhite = 15;

// The key line's format name.
constexpr int kFormatLeft = 160;
constexpr int kFormatTop = 191;

// The prompt box: its frame, its title's row and centre, and the line
// where a message would stand.
constexpr int kBoxLeft = 59;
constexpr int kBoxTop = 49;
constexpr int kBoxRight = 259;
constexpr int kBoxBottom = 149;
constexpr int kTitleTop = 65;
constexpr int kCentreX = 159;
constexpr int kMessageTop = 132;

std::uint8_t pixel(const pc::Machine& m, int x, int y) {
  return m.vram[static_cast<std::size_t>(x + kWidth * y)];
}

bool row_is(const pc::Machine& m, int y, int left, int right, std::uint8_t colour) {
  for (int x = left; x <= right; ++x) {
    if (pixel(m, x, y) != colour) return false;
  }
  return true;
}

bool box_open(const pc::Machine& m) {
  // The frame's top and bottom edges and the message line (a text longer
  // than the field may cross the frame's sides, never these rows).
  if (!row_is(m, kBoxTop, kBoxLeft, kBoxRight, kWhite)) return false;
  if (!row_is(m, kBoxBottom, kBoxLeft, kBoxRight, kWhite)) return false;
  for (int y = kMessageTop; y < kMessageTop + kGlyph; ++y) {
    if (!row_is(m, y, kBoxLeft + 1, kBoxRight - 1, kRed)) return false;
  }
  return true;
}

bool title_shown(const pc::Machine& m, std::string_view title) {
  const int width = kGlyph * static_cast<int>(title.size());
  return shows_text(m, kCentreX - width / 2, kTitleTop, title, kWhite, kRed);
}

}  // namespace

bool shows_text(const pc::Machine& m, int left, int top, std::string_view text, std::uint8_t ink,
                std::uint8_t paper) {
  if (m.mode != pc::VideoMode::Vga256) return false;
  const int width = kGlyph * static_cast<int>(text.size());
  if (left < 0 || top < 0 || left + width > kWidth || top + kGlyph > kHeight) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = pc::kConsoleFont[static_cast<std::uint8_t>(text[i])];
    const int glyph_left = left + kGlyph * static_cast<int>(i);
    for (int row = 0; row < kGlyph; ++row) {
      for (int col = 0; col < kGlyph; ++col) {
        const bool inked = (glyph[row] & (0x80 >> col)) != 0;
        if (pixel(m, glyph_left + col, top + row) != (inked ? ink : paper)) return false;
      }
    }
  }
  return true;
}

std::optional<Format> key_line_format(const pc::Machine& m) {
  if (shows_text(m, kFormatLeft, kFormatTop, "PIC", kWhite, kBlack)) return Format::Pic;
  if (shows_text(m, kFormatLeft, kFormatTop, "BMP", kWhite, kBlack)) return Format::Bmp;
  return std::nullopt;
}

std::optional<NamePrompt> open_name_prompt(const pc::Machine& m) {
  if (m.mode != pc::VideoMode::Vga256 || !box_open(m)) return std::nullopt;
  if (title_shown(m, "Input save file name")) return NamePrompt::Save;
  if (title_shown(m, "Input file name")) return NamePrompt::Load;
  return std::nullopt;
}

}  // namespace frontends
