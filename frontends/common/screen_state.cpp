// The editor's screen read back from display memory.
#include "frontends/common/screen_state.h"

#include "platform/console_font.h"

namespace pc::screen {

namespace {

constexpr int kWidth = static_cast<int>(kScreenWidth);
constexpr int kHeight = static_cast<int>(kScreenHeight);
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

std::uint8_t pixel(const Machine& m, int x, int y) {
  return m.vram[static_cast<std::size_t>(x + kWidth * y)];
}

bool row_is(const Machine& m, int y, int left, int right, std::uint8_t colour) {
  for (int x = left; x <= right; ++x) {
    if (pixel(m, x, y) != colour) return false;
  }
  return true;
}

bool box_open(const Machine& m) {
  // The frame's top and bottom edges and the message line (a text longer
  // than the field may cross the frame's sides, never these rows).
  if (!row_is(m, kBoxTop, kBoxLeft, kBoxRight, kWhite)) return false;
  if (!row_is(m, kBoxBottom, kBoxLeft, kBoxRight, kWhite)) return false;
  for (int y = kMessageTop; y < kMessageTop + kGlyph; ++y) {
    if (!row_is(m, y, kBoxLeft + 1, kBoxRight - 1, kRed)) return false;
  }
  return true;
}

bool title_shown(const Machine& m, std::string_view title) {
  const int width = kGlyph * static_cast<int>(title.size());
  return shows_text(m, kCentreX - width / 2, kTitleTop, title, kWhite, kRed);
}

}  // namespace

bool shows_text(const Machine& m, int left, int top, std::string_view text, std::uint8_t ink,
                std::uint8_t paper) {
  if (m.mode != VideoMode::Vga256) return false;
  const int width = kGlyph * static_cast<int>(text.size());
  if (left < 0 || top < 0 || left + width > kWidth || top + kGlyph > kHeight) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = kConsoleFont[static_cast<std::uint8_t>(text[i])];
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

std::optional<Format> key_line_format(const Machine& m) {
  if (shows_text(m, kFormatLeft, kFormatTop, "PIC", kWhite, kBlack)) return Format::Pic;
  if (shows_text(m, kFormatLeft, kFormatTop, "BMP", kWhite, kBlack)) return Format::Bmp;
  return std::nullopt;
}

std::optional<NamePrompt> open_name_prompt(const Machine& m) {
  if (m.mode != VideoMode::Vga256 || !box_open(m)) return std::nullopt;
  if (title_shown(m, "Input save file name")) return NamePrompt::Save;
  if (title_shown(m, "Input file name")) return NamePrompt::Load;
  return std::nullopt;
}

}  // namespace pc::screen
