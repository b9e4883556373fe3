// Reading the editor's state for a front end.
#include "editor/editor_view.h"

#include <algorithm>

#include "editor/file_type.h"
#include "editor/paint_class.h"

namespace editor {

namespace {

// The cells shown magnified, in each direction (RefreshScreen, and the
// pointer's reach in the event loop).
constexpr int kShownCells = 40;

class Fnv1a {
 public:
  void add(std::uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 1099511628211ull;
  }
  void add_number(int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(bits >> shift));
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 1469598103934665603ull;
};

}  // namespace

View view() {
  View v;
  v.colour = PaintClass::CurrentColor;
  v.format = FileType;
  const PaintClass* const canvas = Paint;
  if (canvas == nullptr) return v;
  v.has_canvas = true;
  v.width = canvas->x;
  v.height = canvas->y;
  Fnv1a hash;
  hash.add_number(v.width);
  hash.add_number(v.height);
  const int columns = std::clamp(v.width, 0, kShownCells);
  const int rows = std::clamp(v.height, 0, kShownCells);
  for (int cx = 0; cx < columns; ++cx) {
    const std::uint8_t* const column = canvas->Cell[cx];
    for (int cy = 0; cy < rows; ++cy) hash.add(column[cy]);
  }
  v.cells = hash.value();
  return v;
}

}  // namespace editor
