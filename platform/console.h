// The console: text output at a cursor. In mode 13h it draws 8 x 8 glyphs
// of code page 437 on a 40 x 25 grid, ink colour 7 on colour 0; in text
// mode it writes to the process's standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

// Moves the cursor; columns and rows count from 1.
void gotoxy(int col, int row);

// Writes `text` at the cursor. Codes 7 (bell), 8 (back one column),
// 9 (to the next multiple of 8 columns), 10 (line end: next row, first
// column) and 13 (first column) are controls; every other byte is drawn as
// its glyph. The screen scrolls up one row past the last row.
void console_write(const char* text);

// printf to the console.
int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sets text mode 3 (80 x 25 colour text): later console output goes to
// the standard output stream.
void textmode(int mode);

// The most that text_mode_output keeps: a full 80 x 25 screen and more.
inline constexpr std::size_t kTextKept = 4096;

// What the console has written in text mode since the video mode was last
// set (its last kTextKept bytes), in code page 437: for a front end that
// shows the text screen the program ends on, such as a web page, whose
// standard output nobody reads.
std::string_view text_mode_output();

}  // namespace pc
