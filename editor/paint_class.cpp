// Construction and destruction of the canvas.
#include "editor/paint_class.h"

#include <cstring>

#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/heap.h"

// Builds, fills and frees the canvas, a table of separately allocated columns. Construction also
// resets the shared settings and draws the screen; a failed allocation ends the program, so no
// partial canvas is left in use.
ARGBQUAD PaintClass::Palette[256];
std::int16_t PaintClass::MinimizedTop = 0;
std::int16_t PaintClass::MinimizedLeft = 202;
std::int16_t PaintClass::CurrentColor = 0;

PaintClass* Paint = nullptr;
std::int16_t DefinedColor[16];

void CanvasMemoryFailure(std::int16_t x, std::int16_t y) {
  pc::textmode(3);
  pc::console_printf("Sorry, not enough memory to make %d * %d image", x, y);
  pc::terminate(1);
}

PaintClass::PaintClass(std::int16_t Argx, std::int16_t Argy) : x(Argx), y(Argy), Cell(nullptr) {
  // 16383 columns need 65532 table bytes, which 16 bits can count; 16384 would need 65536.
  if (x > MaxColumns) CanvasMemoryFailure(x, y);
  // A zero or negative width asks for zero bytes, and the loops over x then do nothing.
  const std::size_t columns = x > 0 ? static_cast<std::size_t>(x) : 0;
  Cell = static_cast<std::uint8_t**>(pc::heap_alloc(columns * sizeof(std::uint8_t*)));
  if (Cell == nullptr) CanvasMemoryFailure(x, y);
  const std::size_t rows = y > 0 ? static_cast<std::size_t>(y) : 0;
  for (std::int16_t cx = 0; cx < x; ++cx) {
    Cell[cx] = static_cast<std::uint8_t*>(pc::heap_alloc(rows));
    if (Cell[cx] == nullptr) {
      // The program ends; hand back what was taken so the end is clean.
      for (std::int16_t k = 0; k < cx; ++k) pc::heap_free(Cell[k]);
      pc::heap_free(Cell);
      CanvasMemoryFailure(x, y);
    }
  }
  for (std::int16_t k = 0; k < 16; ++k) DefinedColor[k] = k;
  MinimizedTop = 0;
  MinimizedLeft = 202;
  CurrentColor = 0;
  SetCell(15);
  RefreshScreen();
}

PaintClass::~PaintClass() {
  // Relies on x still being the number of columns allocated.
  for (std::int16_t cx = 0; cx < x; ++cx) pc::heap_free(Cell[cx]);
  pc::heap_free(Cell);
}

void PaintClass::SetCell(int Color) {
  const std::size_t rows = y > 0 ? static_cast<std::size_t>(y) : 0;
  for (std::int16_t cx = 0; cx < x; ++cx)
    std::memset(Cell[cx], static_cast<std::uint8_t>(Color), rows);
}

// Because this is noexcept, a null result skips the constructor and makes the new expression null.
void* PaintClass::operator new(std::size_t bytes) noexcept { return pc::heap_alloc(bytes); }

void PaintClass::operator delete(void* block) noexcept { pc::heap_free(block); }

void ReplaceCanvas(std::int16_t x, std::int16_t y) {
  // Freed first, so the two canvases never need memory together; the old picture is lost even if
  // construction fails.
  delete Paint;
  Paint = nullptr;  // (while the new one is made)
  Paint = new PaintClass(x, y);
  if (Paint == nullptr) CanvasMemoryFailure(x, y);
}
