// The cost of the drawing primitives and of a full redraw of the editor
// screen, on the emulated PC.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

void SetUpScreen() {
  pc::reset_machine();
  vga256();
  wgetpalette(PaintClass::Palette);
}

void BM_LineDiagonal(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(9);
  for (auto _ : state) {
    wfline(0, 0, 319, 199);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 320);  // pixels
}
BENCHMARK(BM_LineDiagonal);

void BM_LineHorizontal(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(9);
  for (auto _ : state) {
    wfline(0, 100, 319, 100);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 320);
}
BENCHMARK(BM_LineHorizontal);

// The floor for filling the screen: one memset of its 64000 bytes, in a
// colour that changes each time so no pass can be left out.
void BM_MemsetFloor(benchmark::State& state) {
  SetUpScreen();
  std::uint8_t color = 0;
  for (auto _ : state) {
    std::memset(pc::display_memory(), ++color, pc::kScreenBytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_MemsetFloor);

void BM_BarFullScreen(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(9);
  for (auto _ : state) {
    wbar(0, 0, 319, 199);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_BarFullScreen);

// A bar one pixel inside the screen's edges: its rows are filled one by
// one, where whole-width rows go in a single fill.
void BM_BarInsetScreen(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(9);
  for (auto _ : state) {
    wbar(1, 1, 318, 198);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 318 * 198);
}
BENCHMARK(BM_BarInsetScreen);

void BM_BarCell(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(9);
  for (auto _ : state) {
    wbar(40, 40, 42, 42);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_BarCell);

void BM_Text24Characters(benchmark::State& state) {
  SetUpScreen();
  wsetcolor(15);
  const char* text = "Sorry, not enough memory";  // 24 characters
  for (auto _ : state) {
    wouttextxy(0, 96, text);
    benchmark::DoNotOptimize(pc::display_memory());
  }
  state.SetItemsProcessed(state.iterations() * 24);  // characters
}
BENCHMARK(BM_Text24Characters);

void BM_RefreshScreen(benchmark::State& state) {
  SetUpScreen();
  const auto side = static_cast<std::int16_t>(state.range(0));
  Paint = new PaintClass(side, side);
  for (int cx = 0; cx < side; ++cx) {
    for (int cy = 0; cy < side; ++cy) Paint->Cell[cx][cy] = static_cast<std::uint8_t>(cx + 3 * cy);
  }
  for (auto _ : state) {
    Paint->RefreshScreen();
    benchmark::DoNotOptimize(pc::display_memory());
  }
  delete Paint;
  Paint = nullptr;
}
BENCHMARK(BM_RefreshScreen)->Arg(20)->Arg(40);

}  // namespace
