// The picture files on a 1024 x 1024 canvas: saving and loading BMP and
// PIC, and the nearest-colour table that every BMP load builds.
//
// The loads include the construction of the new canvas, which draws the
// editor screen, as they do in the editor. PAINT13_BENCH_BMP names another
// 8-bit BMP for BM_LoadBmpFile (bench/bmp_load_vs_imagemagick.sh uses it).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "picture_files/nearest_colour.h"
#include "platform/machine.h"

namespace {

constexpr std::int16_t kSide = 1024;

// The emulated PC with a 1024 x 1024 canvas, and a folder for the files.
class Fixture {
 public:
  Fixture() {
    pc::reset_machine();
    vga256();
    wgetpalette(PaintClass::Palette);
    char folder[] = "/tmp/picture_files_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    folder_ = folder;
    bmp_ = folder_ + "/picture.bmp";
    pic_ = folder_ + "/picture.pic";
    FillCanvas();
    SaveBmpFile(Name(bmp_));
    SavePicFile(Name(pic_));
  }
  ~Fixture() { std::filesystem::remove_all(folder_); }

  static void FillCanvas() {
    delete Paint;
    Paint = new PaintClass(kSide, kSide);
    for (int cx = 0; cx < kSide; ++cx) {
      for (int cy = 0; cy < kSide; ++cy)
        Paint->Cell[cx][cy] = static_cast<std::uint8_t>((cx * 7 + cy * 13) ^ (cx >> 3));
    }
  }

  static const std::uint8_t* Name(const std::string& path) {
    return reinterpret_cast<const std::uint8_t*>(path.c_str());
  }

  const std::string& bmp() const { return bmp_; }
  const std::string& pic() const { return pic_; }

 private:
  std::string folder_;
  std::string bmp_;
  std::string pic_;
};

Fixture& Machine() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveBmpFile(benchmark::State& state) {
  Fixture& f = Machine();
  Fixture::FillCanvas();
  const std::string path = f.bmp() + ".out";
  for (auto _ : state) SaveBmpFile(Fixture::Name(path));
  state.SetBytesProcessed(state.iterations() * (1078 + kSide * kSide));
}
BENCHMARK(BM_SaveBmpFile)->Unit(benchmark::kMillisecond);

void BM_LoadBmpFile(benchmark::State& state) {
  Fixture& f = Machine();
  const char* other = std::getenv("PAINT13_BENCH_BMP");
  const std::string path = other != nullptr ? other : f.bmp();
  for (auto _ : state) LoadBmpFile(Fixture::Name(path));
  state.counters["width"] = Paint->x;
  state.counters["height"] = Paint->y;
}
BENCHMARK(BM_LoadBmpFile)->Unit(benchmark::kMillisecond);

void BM_SavePicFile(benchmark::State& state) {
  Fixture& f = Machine();
  Fixture::FillCanvas();
  const std::string path = f.pic() + ".out";
  for (auto _ : state) SavePicFile(Fixture::Name(path));
}
BENCHMARK(BM_SavePicFile)->Unit(benchmark::kMillisecond);

void BM_LoadPicFile(benchmark::State& state) {
  Fixture& f = Machine();
  for (auto _ : state) LoadPicFile(Fixture::Name(f.pic()));
  state.counters["width"] = Paint->x;
  state.counters["height"] = Paint->y;
}
BENCHMARK(BM_LoadPicFile)->Unit(benchmark::kMillisecond);

void BM_FindNearestColours(benchmark::State& state) {
  Machine();
  ARGBQUAD from[256];
  for (int i = 0; i < 256; ++i) {
    from[i] = {static_cast<std::uint8_t>(i * 29), static_cast<std::uint8_t>(i * 151 + 40),
               static_cast<std::uint8_t>(i * 67), 0};
  }
  std::uint8_t colors[256];
  for (auto _ : state) {
    picture_files::FindNearestColours(from, PaintClass::Palette, colors);
    benchmark::DoNotOptimize(colors);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FindNearestColours)->Unit(benchmark::kMicrosecond);

}  // namespace
