// What the picture's status costs a front end at each poll: the editor's
// view (its size, colour, format and a checksum of the paintable cells)
// read and handed to the watch that keeps the status, on a canvas of each
// size that changes how many cells are read (the checksum stops at 40 x 40).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "GMODE_13/GMODE_13.h"
#include "editor/editor_view.h"
#include "editor/paint_class.h"
#include "frontends/common/picture_status.h"
#include "platform/machine.h"

namespace {

void BM_StatusAtAPoll(benchmark::State& state) {
  pc::reset_machine();
  vga256();
  wgetpalette(PaintClass::Palette);
  const auto side = static_cast<std::int16_t>(state.range(0));
  ReplaceCanvas(side, side);
  frontends::PictureWatch watch;
  std::uint8_t colour = 0;
  for (auto _ : state) {
    // A cell painted between polls, so the status changes as it does
    // while a finger or the mouse paints.
    Paint->Cell[0][0] = ++colour;
    const editor::View v = editor::view();
    const bool changed = watch.look(
        {v.has_canvas, v.width, v.height,
         v.format == 1 ? frontends::Format::Bmp : frontends::Format::Pic, v.colour, v.cells});
    benchmark::DoNotOptimize(changed);
  }
  delete Paint;
  Paint = nullptr;
}
BENCHMARK(BM_StatusAtAPoll)->Arg(20)->Arg(40)->Arg(200);

}  // namespace
