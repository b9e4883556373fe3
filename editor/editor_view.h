// The editor's state as a front end may show it beside the screen, read
// and never written: the canvas's size, the colour painted with, the
// selected format, and a checksum of the cells that the pointer can paint.
#pragma once

#include <cstdint>

namespace editor {

struct View {
  // False while there is no canvas: New has let the old one go and asks
  // for the size of the next.
  bool has_canvas = false;
  int width = 0;   // columns
  int height = 0;  // rows
  int colour = 0;  // PaintClass::CurrentColor
  int format = 0;  // FileType: 0 PIC, 1 BMP
  // FNV-1a over the size and the cells shown magnified (the top-left 40 x
  // 40 at most): the only cells the pointer paints. The others change only
  // when the canvas is replaced (New, Load).
  std::uint64_t cells = 0;
};

View view();

}  // namespace editor
