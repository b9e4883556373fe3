/*
 * Sends console output one of two ways by video mode: in Vga256 each byte is obeyed as a control
 * or drawn into video memory, otherwise the bytes go to standard output and a bounded tail is
 * kept. The graphic path works from the zero-based cursor in Machine; a cursor that starts on the
 * grid is back on it after each byte, which draw_glyph relies on, as it checks no bounds.
 */
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console_font.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace pc {

namespace {

constexpr int kCols = 40;
constexpr int kRows = 25;
constexpr std::uint8_t kInk = 7;
constexpr std::uint8_t kPaper = 0;

void draw_glyph(Machine& m, std::uint8_t code) {
  const int left = 8 * m.cursor_col;
  const int top = 8 * m.cursor_row;
  ++m.display_generation;
  for (int r = 0; r < 8; ++r) {
    const std::uint8_t bits = kConsoleFont[code][r];
    for (int c = 0; c < 8; ++c) {
      const bool ink = (bits & (0x80 >> c)) != 0;
      // With the cursor at column 2, row 1, the glyph's first pixel is 8 * 320 + 16 = 2576.
      m.vram[static_cast<std::size_t>((top + r) * 320 + left + c)] = ink ? kInk : kPaper;
    }
  }
}

void scroll_up(Machine& m) {
  ++m.display_generation;
  // Source and destination overlap, hence memmove; the last text row is cleared only after it has
  // been copied up.
  std::memmove(m.vram.data(), m.vram.data() + 320 * 8, 320 * 8 * (kRows - 1));
  std::memset(m.vram.data() + 320 * 8 * (kRows - 1), kPaper, 320 * 8);
}

void line_feed(Machine& m) {
  if (++m.cursor_row >= kRows) {
    m.cursor_row = kRows - 1;
    scroll_up(m);
  }
}

void put_graphic(Machine& m, std::uint8_t code) {
  switch (code) {
    case 7:
      return;
    case 8:
      if (m.cursor_col > 0) --m.cursor_col;
      return;
    case 9:
      // Column 5 goes to 8 and 8 to 16; from 32 on the result is 40, which wraps to the next row.
      m.cursor_col = (m.cursor_col / 8 + 1) * 8;
      if (m.cursor_col >= kCols) {
        m.cursor_col = 0;
        line_feed(m);
      }
      return;
    case 10:
      m.cursor_col = 0;
      line_feed(m);
      return;
    case 13:
      m.cursor_col = 0;
      return;
    default:
      break;
  }
  draw_glyph(m, code);
  // Wraps as soon as the last column is filled, so a glyph in the bottom right corner scrolls the
  // screen at once.
  if (++m.cursor_col >= kCols) {
    m.cursor_col = 0;
    line_feed(m);
  }
}

// Text-mode output: to the standard output stream, and kept.
void write_text(Machine& m, const char* text, std::size_t size) {
  std::fwrite(text, 1, size, stdout);
  std::fflush(stdout);
  std::string& kept = m.text_output;
  if (size >= kTextKept) {
    kept.assign(text + (size - kTextKept), kTextKept);
    return;
  }
  // With 4000 bytes kept and 200 arriving, the oldest 104 go.
  if (kept.size() + size > kTextKept) kept.erase(0, kept.size() + size - kTextKept);
  kept.append(text, size);
}

}  // namespace

void gotoxy(int col, int row) {
  Machine& m = machine();
  // A position off the grid leaves the cursor where it was.
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  m.cursor_col = col - 1;
  m.cursor_row = row - 1;
}

void console_write(const char* text) {
  Machine& m = machine();
  if (m.mode != VideoMode::Vga256) {
    write_text(m, text, std::strlen(text));
    return;
  }
  for (const char* p = text; *p != '\0'; ++p) put_graphic(m, static_cast<std::uint8_t>(*p));
}

int console_printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  // The measuring pass uses up args, so the formatting pass needs its own copy.
  std::va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return n;
  }
  std::vector<char> text(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  Machine& m = machine();
  if (m.mode == VideoMode::Vga256) {
    // A NUL produced by %c draws its glyph too.
    for (int i = 0; i < n; ++i)
      put_graphic(m, static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]));
  } else {
    write_text(m, text.data(), static_cast<std::size_t>(n));
  }
  return n;
}

void textmode(int mode) { set_video_mode(static_cast<std::uint8_t>(mode)); }

std::string_view text_mode_output() { return machine().text_output; }

}  // namespace pc
