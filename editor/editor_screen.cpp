// Drawing the editor screen from the canvas and the settings.
#include "editor/editor_screen.h"

#include "GMODE_13/GMODE_13.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"

// The order matches the 40-pixel zones PointerActions tests, and the lower-cased initials match
// KeyAction's letters.
char Keys[4][5] = {"Exit", "Save", "Load", "New"};

// Reads this object's members, not Paint, because the constructor calls it before Paint points to
// the new canvas.
void PaintClass::RefreshScreen() {
  moff();
  // Clearing to 0 supplies the grid lines, which the cell squares leave untouched.
  wcls(0);
  // Magnified cells: 3 x 3 squares on a black grid, at most 40 x 40.
  for (std::int16_t cx = 0; cx < x && cx < 40; ++cx) {
    for (std::int16_t cy = 0; cy < y && cy < 40; ++cy) {
      wsetcolor(Cell[cx][cy]);
      DrawCellSquare(cx, cy);
    }
  }
  // Preview, one pixel per cell: at most 40 columns, rows down to the
  // screen's bottom.
  for (std::int16_t cx = 0; cx < x && cx < 40; ++cx) {
    for (std::int16_t cy = 0; cy < y; ++cy) {
      wsetcolor(Cell[cx][cy]);
      wfastputpixel(MinimizedLeft + cx, MinimizedTop + cy);
    }
  }
  wsetcolor(15);
  wfline(200, 0, 200, 200);
  DrawColorBar();
  DrawKeyLine();
  DrawDefinedColorBar();
  mon();
}

void DrawCellSquare(std::int16_t cx, std::int16_t cy) {
  constexpr std::int16_t kSize = PaintClass::CellSize;
  // Both corners are included, hence the - 2: cell 2 fills pixels 8 to 10 and leaves 11 as grid.
  wbar(static_cast<std::int16_t>(cx * kSize), static_cast<std::int16_t>(cy * kSize),
       static_cast<std::int16_t>(cx * kSize + kSize - 2),
       static_cast<std::int16_t>(cy * kSize + kSize - 2));
}

// Colours run down each column of 16, the order PointerActions decodes: the swatch at left 259,
// top 143 gets 1 * 16 + 2 = 18.
void DrawColorBar() {
  wsetcolor(15);
  wrectangle(254, 134, 319, 199);
  int currentcolor = 0;
  for (std::int16_t left = 255; left <= 315; left = static_cast<std::int16_t>(left + 4)) {
    for (std::int16_t top = 135; top <= 195; top = static_cast<std::int16_t>(top + 4)) {
      wsetcolor(static_cast<std::uint8_t>(currentcolor));
      wbar(left, top, static_cast<std::int16_t>(left + 3), static_cast<std::int16_t>(top + 3));
      ++currentcolor;
    }
  }
}

void DrawDefinedColorBar() {
  // A square of 64 pixels divided into 4 x 4 swatches.
  constexpr std::int16_t kStep = 64 / 4;
  wsetcolor(15);
  for (std::int16_t n = 0; n <= 4; ++n) {
    const auto gx = static_cast<std::int16_t>(318 - kStep * n);
    wfline(gx, 70, gx, 134);
  }
  for (std::int16_t n = 0; n <= 4; ++n) {
    const auto gy = static_cast<std::int16_t>(70 + kStep * n);
    wfline(254, gy, 318, gy);
  }
  // Swatch (i, j) shows entry i * 4 + j, as PickDefinedColor computes it; each fills the 15 pixels
  // between two lines, such as 255 to 269.
  int k = 0;
  for (std::int16_t i = 0; i <= 3; ++i) {
    for (std::int16_t j = 0; j <= 3; ++j) {
      wsetcolor(static_cast<std::uint8_t>(DefinedColor[k]));
      wbar(static_cast<std::int16_t>(255 + kStep * i), static_cast<std::int16_t>(71 + kStep * j),
           static_cast<std::int16_t>(269 + kStep * i), static_cast<std::int16_t>(85 + kStep * j));
      ++k;
    }
  }
}

void DrawKeyLine() {
  // The second byte stays 0, so the highlighted initial prints as a string of its own.
  char FirstKey[2] = {0, 0};
  for (int i = 0; i <= 3; ++i) {
    FirstKey[0] = Keys[i][0];
    wsetcolor(12);
    wouttextxy(40 * i, 199 - wgettextheight("A"), FirstKey);
    wsetcolor(15);
    wouttextxy(40 * i + wgettextwidth("A"), 199 - wgettextheight("A"), &Keys[i][1]);
  }
  wouttextxy(160, 199 - wgettextheight(FirstKey), FileTypeName[FileType]);
}
