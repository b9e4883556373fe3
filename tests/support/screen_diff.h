// Expected screens for the tests: a 320 x 200 frame of colour indices that a
// test paints by hand from documented layouts and pixel sets, the frame the
// emulated PC shows, and a comparison that says where the two differ.
//
// The expected editor screen is built from the editor's screen layout alone
// (positions, sizes and colours of its regions), never by calling the
// editor's drawing code, so that a comparison with the captured frame can
// catch a drawing fault.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;

// One frame: the colour index of pixel (x, y) at index x + 320 * y.
using Screen = std::array<std::uint8_t, kScreenWidth * kScreenHeight>;

// A frame of one colour (black by default).
Screen BlankScreen(std::uint8_t colour = 0);

// Sets pixel (x, y); points off the screen are ignored.
void PutPixel(Screen& screen, int x, int y, std::uint8_t colour);

// Fills the rectangle with corners (left, top) and (right, bottom), both
// included, clipped to the screen. Nothing when left > right or top > bottom.
void FillRect(Screen& screen, int left, int top, int right, int bottom, std::uint8_t colour);

// The outline of that rectangle, one pixel wide.
void FrameRect(Screen& screen, int left, int top, int right, int bottom, std::uint8_t colour);

// Paints the ink pixels of `text` in `colour`, the first glyph's top-left
// pixel at (left, top) and each further glyph 8 pixels to the right, from
// the console's 8 x 8 font (pc::kConsoleFont). Background pixels are left
// as they are; every byte is a glyph, with no control characters.
void PutText(Screen& screen, int left, int top, std::string_view text, std::uint8_t colour);

// The first 64,000 bytes of display memory: what the PC shows now.
Screen CaptureScreen();

// Success when the frames are equal; otherwise a message with the first
// differing pixel (in reading order) as (x, y) with both colours, the number
// of differing pixels and the box that holds them all.
::testing::AssertionResult SameScreen(const Screen& expected, const Screen& actual);

// What a test knows of a canvas: its size, its cells and the selected
// picture format.
struct CanvasModel {
  int x = 20;  // columns
  int y = 20;  // rows
  // Colour of the cell in column cx and row cy. Empty: every cell 15, as a
  // newly constructed canvas has.
  std::function<std::uint8_t(int cx, int cy)> cell;
  int file_type = 0;  // 0: PIC, 1: BMP

  // A canvas of x columns and y rows whose cells are all `colour`.
  static CanvasModel Filled(int x, int y, std::uint8_t colour = 15, int file_type = 0);
  // A canvas given column by column: columns[cx][cy]. Every column must hold
  // the same number of rows; x and y follow from the table's shape.
  static CanvasModel FromColumns(std::vector<std::vector<std::uint8_t>> columns, int file_type = 0);

  std::uint8_t CellAt(int cx, int cy) const;
};

// The editor screen for `canvas`, as its layout says, with the settings
// that every canvas construction leaves: the preview at (202, 0) and the
// defined colours 0 to 15.
//
// - magnified canvas: cell (cx, cy) as the 3 x 3 square at (4cx, 4cy) for
//   cx < min(x, 40), cy < min(y, 40), on black;
// - preview: pixel (202 + cx, cy) for cx < min(x, 40), cy < min(y, 200);
// - divider: x 200, y 0-199, colour 15;
// - defined-colour bar: grid lines at x 254, 270, 286, 302, 318 (y 70-134)
//   and y 70, 86, 102, 118, 134 (x 254-318) in 15, swatch (i, j) at
//   (255 + 16i, 71 + 16j)-(269 + 16i, 85 + 16j) in colour 4i + j;
// - colour bar: frame (254, 134)-(319, 199) in 15, swatch (i, j) at
//   (255 + 4i, 135 + 4j)-(258 + 4i, 138 + 4j) in colour 16i + j;
// - key line at y 191: "E"/"xit" at x 0/8, "S"/"ave" at 40/48, "L"/"oad"
//   at 80/88, "N"/"ew" at 120/128, first letters in 12 and the rest in 15,
//   then "PIC" or "BMP" at x 160 in 15.
// Every other pixel is 0.
Screen ExpectedEditorScreen(const CanvasModel& canvas);

}  // namespace test_support
