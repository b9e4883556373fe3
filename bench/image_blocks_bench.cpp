// Image blocks: capturing the full screen and the largest block a header
// can describe (255 x 199), and putting that block with each op.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "platform/machine.h"
#include "platform/video_bios.h"

namespace {

// Both corners are inclusive and start from 0, so 254 and 198 give 255 columns and 199 rows; one
// more column would no longer fit the header's width byte.
constexpr std::int16_t kBlockRight = 254;
constexpr std::int16_t kBlockBottom = 198;

void fill_screen() {
  pc::reset_machine();
  pc::set_video_mode(0x13);
  std::uint8_t* window = pc::display_memory();
  for (std::size_t i = 0; i < pc::kScreenBytes; ++i) {
    window[i] = static_cast<std::uint8_t>((i % 320) * 7 + (i / 320) * 13);
  }
}

void BM_CaptureFullScreen(benchmark::State& state) {
  fill_screen();
  // The block takes 64002 bytes. Its width byte can't hold 320 and keeps 64, yet wgetimage still
  // copies whole rows, as it counts in 16 bits.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(wimagesize(0, 0, 319, 199)));
  for (auto _ : state) {
    wgetimage(0, 0, 319, 199, block.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_CaptureFullScreen);

void BM_Capture255x199(benchmark::State& state) {
  fill_screen();
  std::vector<std::uint8_t> block(
      static_cast<std::size_t>(wimagesize(0, 0, kBlockRight, kBlockBottom)));
  for (auto _ : state) {
    wgetimage(0, 0, kBlockRight, kBlockBottom, block.data());
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 255 * 199);
}
BENCHMARK(BM_Capture255x199);

// Arg: the op, 0 copy, 1 xor, 2 or, 3 and, 4 invert.
void BM_Put255x199(benchmark::State& state) {
  fill_screen();
  std::vector<std::uint8_t> block(
      static_cast<std::size_t>(wimagesize(0, 0, kBlockRight, kBlockBottom)));
  // Captured once, before the timing, at column 0. The put at column 32 then covers columns 32 to
  // 286, so no row spills into the next.
  wgetimage(0, 0, kBlockRight, kBlockBottom, block.data());
  const auto op = static_cast<std::int16_t>(state.range(0));
  for (auto _ : state) {
    // Nothing restores the screen between passes: op 1 applied twice gives the first screen back,
    // while ops 2 and 3 change nothing more after the first pass.
    wputimage(32, 0, block.data(), op);
    benchmark::DoNotOptimize(pc::display_memory());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 255 * 199);
}
BENCHMARK(BM_Put255x199)->DenseRange(0, 4);

}  // namespace
