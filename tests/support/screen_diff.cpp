/*
 * Paints expected frames into a 320 x 200 array of colour indices and compares them with a frame
 * copied out of display memory. After the first fill, all painting goes through FillRect or
 * PutPixel, which drop whatever lies off the screen, so callers need no clipping of their own.
 * Later painting overwrites earlier painting, so ExpectedEditorScreen starts from a blank frame
 * and lays its regions over it. A CanvasModel supplies the cells through CellAt, and the same
 * cells feed both the magnified canvas and the preview.
 */
#include "support/screen_diff.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/console_font.h"
#include "platform/video_bios.h"

namespace test_support {

Screen BlankScreen(std::uint8_t colour) {
  Screen screen;
  screen.fill(colour);
  return screen;
}

void PutPixel(Screen& screen, int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  screen[static_cast<std::size_t>(x + kScreenWidth * y)] = colour;
}

void FillRect(Screen& screen, int left, int top, int right, int bottom, std::uint8_t colour) {
  // The loops below write without a bounds check, so the corners are clamped first. A rectangle
  // from x -5 to 2 becomes 0 to 2; one wholly off the screen ends up with left > right or top >
  // bottom and paints nothing.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth - 1);
  bottom = std::min(bottom, kScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      screen[static_cast<std::size_t>(x + kScreenWidth * y)] = colour;
  }
}

void FrameRect(Screen& screen, int left, int top, int right, int bottom, std::uint8_t colour) {
  FillRect(screen, left, top, right, top, colour);
  FillRect(screen, left, bottom, right, bottom, colour);
  FillRect(screen, left, top, left, bottom, colour);
  FillRect(screen, right, top, right, bottom, colour);
}

void PutText(Screen& screen, int left, int top, std::string_view text, std::uint8_t colour) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast keeps bytes from 80h up from indexing below the table where char is signed: 81h
    // becomes 129.
    const auto& glyph = pc::kConsoleFont[static_cast<std::uint8_t>(text[i])];
    const int glyph_left = left + 8 * static_cast<int>(i);
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        // Bit 7 is the leftmost pixel: a row byte of 0x18 inks columns 3 and 4.
        if ((glyph[row] & (0x80 >> col)) != 0)
          PutPixel(screen, glyph_left + col, top + row, colour);
      }
    }
  }
}

Screen CaptureScreen() {
  Screen screen;
  // The copy is a snapshot: drawing done afterwards does not change the returned frame.
  std::memcpy(screen.data(), pc::display_memory(), screen.size());
  return screen;
}

::testing::AssertionResult SameScreen(const Screen& expected, const Screen& actual) {
  std::size_t differing = 0;
  std::size_t first = 0;
  // The box starts inverted, so the first differing pixel sets all four sides.
  int min_x = kScreenWidth, min_y = kScreenHeight, max_x = -1, max_y = -1;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    // The count is tested before it is raised, so only the first difference is kept; index order
    // is reading order.
    if (differing++ == 0) first = i;
    const int x = static_cast<int>(i % kScreenWidth);
    const int y = static_cast<int>(i / kScreenWidth);
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "screens differ first at (" << first % kScreenWidth << ", " << first / kScreenWidth
         << "): expected colour " << static_cast<int>(expected[first]) << ", actual "
         << static_cast<int>(actual[first]) << "; " << differing << " pixel"
         << (differing == 1 ? "" : "s") << " differ, all within (" << min_x << ", " << min_y
         << ")-(" << max_x << ", " << max_y << ")";
}

CanvasModel CanvasModel::Filled(int x, int y, std::uint8_t colour, int file_type) {
  CanvasModel model;
  model.x = x;
  model.y = y;
  // The colour is captured by value, because the function outlives this call.
  model.cell = [colour](int, int) { return colour; };
  model.file_type = file_type;
  return model;
}

CanvasModel CanvasModel::FromColumns(std::vector<std::vector<std::uint8_t>> columns,
                                     int file_type) {
  CanvasModel model;
  model.x = static_cast<int>(columns.size());
  // The shape is read before the table is moved away below; front() is reached only when there is
  // a column.
  model.y = columns.empty() ? 0 : static_cast<int>(columns.front().size());
  // Copies of the model share this one constant table through the pointer instead of each copying
  // the cells.
  auto table = std::make_shared<const std::vector<std::vector<std::uint8_t>>>(std::move(columns));
  model.cell = [table](int cx, int cy) {
    // No range check here: callers must keep cx below x and cy below y.
    return (*table)[static_cast<std::size_t>(cx)][static_cast<std::size_t>(cy)];
  };
  model.file_type = file_type;
  return model;
}

// Calling an empty std::function would throw, hence the test.
std::uint8_t CanvasModel::CellAt(int cx, int cy) const { return cell ? cell(cx, cy) : 15; }

Screen ExpectedEditorScreen(const CanvasModel& canvas) {
  Screen screen = BlankScreen(0);

  // Magnified canvas: at most 40 x 40 cells, 3 x 3 squares on a 4-pixel grid.
  const int shown_columns = std::min(canvas.x, 40);
  for (int cx = 0; cx < shown_columns; ++cx) {
    // Cell (2, 1) covers (8, 4)-(10, 6); column 11 and row 7 stay black as the gap to its
    // neighbours.
    for (int cy = 0; cy < std::min(canvas.y, 40); ++cy)
      FillRect(screen, 4 * cx, 4 * cy, 4 * cx + 2, 4 * cy + 2, canvas.CellAt(cx, cy));
  }

  // Preview: one pixel per cell from (202, 0), rows down to the screen's bottom.
  for (int cx = 0; cx < shown_columns; ++cx) {
    // Rows 40 to 199 of a tall canvas show only here, since the magnified view stops at 40.
    for (int cy = 0; cy < std::min(canvas.y, kScreenHeight); ++cy)
      PutPixel(screen, 202 + cx, cy, canvas.CellAt(cx, cy));
  }

  // Divider.
  FillRect(screen, 200, 0, 200, 199, 15);

  // Defined-colour bar: a 4 x 4 grid of 15 x 15 swatches.
  for (int gx = 254; gx <= 318; gx += 16) FillRect(screen, gx, 70, gx, 134, 15);
  for (int gy = 70; gy <= 134; gy += 16) FillRect(screen, 254, gy, 318, gy, 15);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // i counts columns and j rows, so colours run downwards first. Swatch (3, 3) is (303,
      // 119)-(317, 133) in colour 15, just inside the last grid lines.
      FillRect(screen, 255 + 16 * i, 71 + 16 * j, 269 + 16 * i, 85 + 16 * j,
               static_cast<std::uint8_t>(4 * i + j));
    }
  }

  // Colour bar: 16 x 16 swatches of 4 x 4 inside a frame.
  FrameRect(screen, 254, 134, 319, 199, 15);
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j < 16; ++j) {
      // These swatches touch each other: the last, (315, 195)-(318, 198) in colour 255, ends right
      // at the frame.
      FillRect(screen, 255 + 4 * i, 135 + 4 * j, 258 + 4 * i, 138 + 4 * j,
               static_cast<std::uint8_t>(16 * i + j));
    }
  }

  // Key line.
  constexpr std::string_view kLabels[4] = {"Exit", "Save", "Load", "New"};
  for (int i = 0; i < 4; ++i) {
    PutText(screen, 40 * i, 191, kLabels[i].substr(0, 1), 12);
    PutText(screen, 40 * i + 8, 191, kLabels[i].substr(1), 15);
  }
  // Any file type other than 1 shows as PIC.
  PutText(screen, 160, 191, canvas.file_type == 1 ? "BMP" : "PIC", 15);

  return screen;
}

}  // namespace test_support
