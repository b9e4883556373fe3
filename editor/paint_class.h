// The canvas: a grid of colour indices stored column by column, the one
// current canvas `Paint`, and the editor-wide settings its construction
// resets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GMODE_13/GMODE_13.h"

class PaintClass {
 public:
  std::int16_t x;  // columns
  std::int16_t y;  // rows
  // Cell[cx] is column cx, a block of y bytes; Cell[cx][cy] the colour of
  // the cell in column cx (0 = left) and row cy (0 = top).
  std::uint8_t** Cell;

  static ARGBQUAD Palette[256];                // the screen palette, read at start-up
  static constexpr std::int16_t CellSize = 4;  // side of a magnified cell
  // The most columns a canvas can have: its column table is one request
  // of x * 4 bytes counted in 16 bits. A wider one ends the program.
  static constexpr std::int16_t MaxColumns = 65535 / 4;
  static std::int16_t MinimizedTop;   // top edge of the preview
  static std::int16_t MinimizedLeft;  // left edge of the preview
  static std::int16_t CurrentColor;   // the colour the user paints with

  // Builds a canvas of Argx columns and Argy rows, every cell colour 15,
  // resets the settings and draws the whole editor screen. A canvas whose
  // memory cannot be had ends the program with status 1.
  PaintClass(std::int16_t Argx, std::int16_t Argy);
  ~PaintClass();
  PaintClass(const PaintClass&) = delete;
  PaintClass& operator=(const PaintClass&) = delete;

  void SetCell(int Color);
  void RefreshScreen();

  // The Save and Load commands: ask for a file name and write or read the
  // picture in the selected format. Save returns 1; Load returns 0 when no
  // such file was found, else 1.
  int Save();
  int Load();

  // Canvases come from the program's heap; a failed request yields null.
  static void* operator new(std::size_t bytes) noexcept;
  static void operator delete(void* block) noexcept;
};

// The current canvas, owned through this pointer.
extern PaintClass* Paint;

// The colours of the defined-colour bar.
extern std::int16_t DefinedColor[16];

// Ends the program because a canvas of x columns and y rows cannot be had:
// text mode, the message, status 1.
[[noreturn]] void CanvasMemoryFailure(std::int16_t x, std::int16_t y);

// Replaces the current canvas: deletes it and constructs one of x columns
// and y rows (which draws the screen). Ends the program when the new
// canvas's memory cannot be had.
void ReplaceCanvas(std::int16_t x, std::int16_t y);
