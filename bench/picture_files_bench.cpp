// The picture files on a 1024 x 1024 canvas: saving and loading BMP and
// PIC, and the nearest-colour table that every BMP load builds; then the
// decoders alone on bytes in memory, and the copies between row and column
// order, at 1024 x 1024 and 4096 x 4096; then the cost at any size: a PIC
// save and load beside the system calls of the save alone, and the codecs
// at 4000 x 4000, 16000 x 4000 and 4000 x 16000 (bench/side_by_side.sh
// sets them side by side).
//
// The loads include the construction of the new canvas, which draws the
// editor screen, as they do in the editor. PAINT13_BENCH_BMP names another
// 8-bit BMP for BM_LoadBmpFile (bench/bmp_load_vs_imagemagick.sh uses it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "picture_files/bmp_decoder.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/byte_sink.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"
#include "platform/machine.h"

namespace {

constexpr std::int16_t kSide = 1024;

// The emulated PC with a 1024 x 1024 canvas, and a folder for the files.
class Fixture {
 public:
  // The order counts: the palette is read after the mode is set, and the canvas is filled before
  // it is saved, so that the load benchmarks find both files.
  Fixture() {
    pc::reset_machine();
    vga256();
    wgetpalette(PaintClass::Palette);
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/picture_files_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    folder_ = folder;
    bmp_ = folder_ + "/picture.bmp";
    pic_ = folder_ + "/picture.pic";
    FillCanvas();
    SaveBmpFile(Name(bmp_));
    SavePicFile(Name(pic_));
  }
  // Takes the benchmarks' ".out" files along with the two pictures, since they are written into
  // the same folder.
  ~Fixture() { std::filesystem::remove_all(folder_); }

  static void FillCanvas(int width = kSide, int height = kSide) {
    delete Paint;
    Paint = new PaintClass(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
    for (int cx = 0; cx < width; ++cx) {
      for (int cy = 0; cy < height; ++cy)
        Paint->Cell[cx][cy] = static_cast<std::uint8_t>((cx * 7 + cy * 13) ^ (cx >> 3));
    }
  }

  // The result points into `path`, which must outlive its use and stay unchanged meanwhile.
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

// Built on the first call and shared from then on, so the set-up runs once, outside the timed
// loops, and a run of only the in-memory benchmarks never creates the folder. The destructor runs
// at program exit.
Fixture& Machine() {
  static Fixture fixture;
  return fixture;
}

void BM_SaveBmpFile(benchmark::State& state) {
  Fixture& f = Machine();
  // An earlier benchmark may have loaded a picture of another size; a fresh canvas keeps the byte
  // count below true.
  Fixture::FillCanvas();
  // A separate name leaves the fixture's own picture, which the load benchmark reads, untouched.
  const std::string path = f.bmp() + ".out";
  for (auto _ : state) SaveBmpFile(Fixture::Name(path));
  // A BMP's 14 + 40 header bytes and 256 palette entries of 4 bytes make 1078. Rows of 1024 bytes
  // are already a multiple of 4 and need no padding.
  state.SetBytesProcessed(state.iterations() * (1078 + kSide * kSide));
}
BENCHMARK(BM_SaveBmpFile)->Unit(benchmark::kMillisecond);

void BM_LoadBmpFile(benchmark::State& state) {
  Fixture& f = Machine();
  const char* other = std::getenv("PAINT13_BENCH_BMP");
  const std::string path = other != nullptr ? other : f.bmp();
  for (auto _ : state) LoadBmpFile(Fixture::Name(path));
  // Read after the loop, because loading builds a new canvas; these are the loaded picture's
  // sizes, which depend on the file when another BMP is named.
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
  // Called for its effect: the fixture's constructor fills PaintClass::Palette, the table searched
  // below.
  Machine();
  ARGBQUAD from[256];
  for (int i = 0; i < 256; ++i) {
    // The initialisers follow ARGBQUAD's order, blue, green, red, and wrap at 256: entry 2 is blue
    // 58, green 342 - 256 = 86, red 134.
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

// --- The decoders alone, on bytes in memory -------------------------------------

// A width x height picture in column order, as the canvas keeps it.
class Picture {
 public:
  explicit Picture(int side) : Picture(side, side) {}
  Picture(int width, int height)
      : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height) {
    for (int cx = 0; cx < width; ++cx) {
      columns_.push_back(cells_.data() + static_cast<std::size_t>(cx) * height);
      for (int cy = 0; cy < height; ++cy)
        columns_.back()[cy] = static_cast<std::uint8_t>((cx * 7 + cy * 13) ^ (cx >> 3));
    }
    for (int i = 0; i < 256; ++i) {
      palette_[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 3), 0};
    }
  }
  std::int16_t side() const { return static_cast<std::int16_t>(width_); }
  std::int16_t width() const { return static_cast<std::int16_t>(width_); }
  std::int16_t height() const { return static_cast<std::int16_t>(height_); }
  std::uint8_t* const* columns() { return columns_.data(); }
  const ARGBQUAD* palette() const { return palette_; }

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t*> columns_;
  ARGBQUAD palette_[256];
};

void BM_DecodeBmp(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)));
  // Encoded once ahead of the loop, so that only decoding is timed.
  const picture_files::EncodedFile file = picture_files::EncodeBmp(
      picture.side(), picture.side(), picture.columns(), picture.palette());
  if (!file.ok()) std::abort();
  for (auto _ : state) {
    // A new source for each pass, so that a decode doesn't go on from where the previous one
    // stopped reading.
    picture_files::MemoryBytes bytes(file.data(), file.size);
    const picture_files::DecodedBmp bmp = picture_files::DecodeBmp(bytes);
    benchmark::DoNotOptimize(bmp.pixels.rows.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_DecodeBmp)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The decoder as the editor uses it: the colours mapped as the pixels are
// read, and the rows turned into columns a strip at a time.
void BM_DecodeBmpIntoColumns(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)));
  const picture_files::EncodedFile file = picture_files::EncodeBmp(
      picture.side(), picture.side(), picture.columns(), picture.palette());
  if (!file.ok()) std::abort();
  Picture canvas(static_cast<int>(state.range(0)));
  std::uint8_t colors[256];
  // An inverting table, 0 to 255 and 255 to 0, so the mapping really changes the pixels.
  for (int i = 0; i < 256; ++i) colors[i] = static_cast<std::uint8_t>(255 - i);
  for (auto _ : state) {
    picture_files::MemoryBytes bytes(file.data(), file.size);
    picture_files::BmpDecoder bmp(bytes);
    // Both calls give a true value on refusal, and the || keeps OpenPixels from running unless the
    // headers were accepted.
    if (bmp.ReadHeaders() || bmp.OpenPixels(colors)) std::abort();
    picture_files::BmpStrip strip;
    while (bmp.NextStrip(strip)) {
      // The file's rows run from the bottom up, so strip.first counts from the picture's last row.
      // With side 1024, a first strip of 64 rows goes to canvas rows 960 to 1023, and the next one
      // of that size to 896.
      picture_files::RowsToColumns(strip.rows, strip.stride, picture_files::RowOrder::kBottomFirst,
                                   canvas.side(), strip.count, canvas.columns(),
                                   canvas.side() - strip.first - strip.count);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_DecodeBmpIntoColumns)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// RLE8 data of runs of 16 pixels, two bytes each, with a line end per row.
void BM_DecodeBmpRle8(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  // Room for the headers and the palette, which stays all zero; the run data is appended behind
  // it, at the offset stored in bytes 10 to 13.
  std::vector<std::uint8_t> file(1078, 0);
  // Stores the low byte first, as BMP fields need: 1078 becomes 54, 4, 0, 0.
  const auto put32 = [&file](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(10, 1078);
  // From here on the info header: its own size 40, the width, the height (positive, so rows go
  // from the bottom up), 8 bits per pixel, and compression 1, which is RLE8.
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(side));
  put32(22, static_cast<std::uint32_t>(side));
  file[28] = 8;
  put32(30, 1);
  for (int row = 0; row < side; ++row) {
    // The side must be a multiple of 16, or the last run would pass the row's end. At 1024 a row
    // is 64 runs, 128 bytes, plus the 2 of its line end.
    for (int x = 0; x < side; x += 16)
      file.insert(file.end(), {16, static_cast<std::uint8_t>(x + row)});
    file.insert(file.end(), {0, 0});
  }
  // The pair 0, 1 marks the end of the bitmap.
  file.insert(file.end(), {0, 1});
  for (auto _ : state) {
    picture_files::MemoryBytes bytes(file.data(), file.size());
    const picture_files::DecodedBmp bmp = picture_files::DecodeBmp(bytes);
    if (bmp.refusal) std::abort();
    benchmark::DoNotOptimize(bmp.pixels.rows.data());
  }
  // Counts pixels, since the file is far smaller than the picture. The 64-bit iteration count
  // comes first, so the whole product is taken in 64 bits.
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_DecodeBmpRle8)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_DecodePic(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)));
  const picture_files::EncodedFile file =
      picture_files::EncodePic(picture.side(), picture.side(), picture.columns());
  if (!file.ok()) std::abort();
  // Allocated once and overwritten by each pass, which keeps the allocation out of the timing.
  Picture canvas(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    picture_files::MemoryBytes bytes(file.data(), file.size);
    picture_files::PicDecoder pic(bytes);
    // The header has to be read before the cells; a true result is a refusal.
    if (pic.ReadHeader()) std::abort();
    pic.ReadCells(canvas.columns());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size));
}
BENCHMARK(BM_DecodePic)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_EncodeBmp(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The encoded file is made and destroyed inside the pass, so releasing it is timed as well.
    const picture_files::EncodedFile file = picture_files::EncodeBmp(
        picture.side(), picture.side(), picture.columns(), picture.palette());
    benchmark::DoNotOptimize(file.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
}
BENCHMARK(BM_EncodeBmp)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// The turn alone, and the same bytes copied straight: the floor.
void BM_RowsToColumns(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(side) * side);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i * 7);
  Picture canvas(side);
  for (auto _ : state) {
    // The whole picture goes as a single strip, with a stride equal to the side, so no padding
    // lies between rows.
    picture_files::RowsToColumns(rows.data(), static_cast<std::size_t>(side),
                                 picture_files::RowOrder::kBottomFirst, side, side,
                                 canvas.columns());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_RowsToColumns)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_CopyFloor(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(0);
  // Both vectors are filled before the loop, so the timed copy doesn't pay for the first touch of
  // their memory.
  std::vector<std::uint8_t> from(bytes, 1);
  std::vector<std::uint8_t> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CopyFloor)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

// --- Cost at any size ------------------------------------------------------------

// A scratch folder in PAINT13_BENCH_DIR, or else in the working folder, so
// that a save's flush is that of the disk the benchmark runs on.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("PAINT13_BENCH_DIR");
    std::string pattern = std::string(base != nullptr ? base : ".") + "/picture_files_bench.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(folder_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string file(const std::string& name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

// SavePicFile and then LoadPicFile of a side x side canvas, as the editor
// runs them: the file written whole, flushed and renamed over the last
// one, then read back into a new canvas.
void BM_PicSaveLoad(benchmark::State& state) {
  Machine();
  const int side = static_cast<int>(state.range(0));
  const ScratchFolder folder;
  const std::string path = folder.file("picture.pic");
  Fixture::FillCanvas(side, side);
  for (auto _ : state) {
    SavePicFile(Fixture::Name(path));
    LoadPicFile(Fixture::Name(path));
  }
  if (Paint->x != side || Paint->y != side) state.SkipWithError("the picture was not loaded");
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_PicSaveLoad)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the figure above: the same bytes written to a file with
// write(2), flushed with fsync(2) and closed, in a loop.
void BM_PicWriteFsyncFloor(benchmark::State& state) {
  Machine();
  const int side = static_cast<int>(state.range(0));
  Picture picture(side, side);
  const picture_files::EncodedFile bytes =
      picture_files::EncodePic(picture.width(), picture.height(), picture.columns());
  if (!bytes.ok()) std::abort();
  const ScratchFolder folder;
  const std::string path = folder.file("floor.pic");
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size);
}
BENCHMARK(BM_PicWriteFsyncFloor)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sizes of the growth figures: 4000 x 4000, 4 x the cells as 16000 x
// 4000, and the same cells as 4000 x 16000.
void GrowthSizes(benchmark::internal::Benchmark* b) {
  b->Args({4000, 4000})->Args({16000, 4000})->Args({4000, 16000});
  b->Unit(benchmark::kMillisecond);
}

// Before each run of a growth figure, untimed: 64 MiB written over, twice
// the last-level cache, so that every size starts with its picture and
// its file out of the cache, as a save or a load does after the user's
// other work, instead of a 16 MB picture finding itself cached from the
// run before while a 64 MB one cannot.
void EvictCaches(benchmark::State& state) {
  static std::vector<std::uint8_t> other(std::size_t{64} << 20);
  state.PauseTiming();
  for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<std::uint8_t>(i >> 6);
  benchmark::ClobberMemory();
  state.ResumeTiming();
}

// The whole PIC file in one block, as the editor's save takes it.
void BM_EncodePicWhole(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    EvictCaches(state);
    const picture_files::EncodedFile file =
        picture_files::EncodePic(picture.width(), picture.height(), picture.columns());
    if (!file.ok()) std::abort();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_EncodePicWhole)->Apply(GrowthSizes);

// A PIC file's bytes read back from memory into a canvas of its size.
void BM_DecodePicIntoColumns(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const picture_files::EncodedFile file =
      picture_files::EncodePic(picture.width(), picture.height(), picture.columns());
  if (!file.ok()) std::abort();
  Picture canvas(picture.width(), picture.height());
  for (auto _ : state) {
    EvictCaches(state);
    picture_files::MemoryBytes bytes(file.data(), file.size);
    picture_files::PicDecoder pic(bytes);
    if (pic.ReadHeader()) std::abort();
    pic.ReadCells(canvas.columns());
    benchmark::ClobberMemory();
  }
  if (canvas.columns()[picture.width() - 1][picture.height() - 1] !=
      picture.columns()[picture.width() - 1][picture.height() - 1]) {
    state.SkipWithError("the cells were not read");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_DecodePicIntoColumns)->Apply(GrowthSizes);

// The BMP decoder as LoadBmpFile uses it, on bytes in memory, into a
// canvas made once: the colours mapped as each strip is read, the strips
// turned into the columns.
void BM_DecodeBmpIntoColumnsSized(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const picture_files::EncodedFile file = picture_files::EncodeBmp(
      picture.width(), picture.height(), picture.columns(), picture.palette());
  if (!file.ok()) std::abort();
  Picture canvas(picture.width(), picture.height());
  std::uint8_t colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = static_cast<std::uint8_t>(255 - i);
  for (auto _ : state) {
    EvictCaches(state);
    picture_files::MemoryBytes bytes(file.data(), file.size);
    picture_files::BmpDecoder bmp(bytes);
    if (bmp.ReadHeaders() || bmp.OpenPixels(colors)) std::abort();
    picture_files::BmpStrip strip;
    while (bmp.NextStrip(strip)) {
      picture_files::RowsToColumns(strip.rows, strip.stride, picture_files::RowOrder::kBottomFirst,
                                   canvas.width(), strip.count, canvas.columns(),
                                   canvas.height() - strip.first - strip.count);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_DecodeBmpIntoColumnsSized)
    ->Apply(GrowthSizes)
    ->Args({8000, 4000})
    ->Args({16000, 8000});

// LoadBmpFile of a BMP of the size, from a file the page cache holds,
// into a new canvas.
void BM_LoadBmpFileSized(benchmark::State& state) {
  Machine();
  const ScratchFolder folder;
  const std::string path = folder.file("picture.bmp");
  Fixture::FillCanvas(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  SaveBmpFile(Fixture::Name(path));
  Fixture::FillCanvas(1, 1);
  for (auto _ : state) {
    EvictCaches(state);
    LoadBmpFile(Fixture::Name(path));
  }
  if (Paint->x != state.range(0) || Paint->y != state.range(1)) {
    state.SkipWithError("the picture was not loaded");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
  Fixture::FillCanvas();
}
BENCHMARK(BM_LoadBmpFileSized)->Apply(GrowthSizes)->Args({8000, 4000})->Args({16000, 8000});

// The PIC bytes handed to a sink a piece at a time, through the encoder's
// one fixed block, as a save that streams them to the disk would take them;
// the sink only counts them.
class CountingSink final : public picture_files::ByteSink {
 public:
  bool Put(const std::uint8_t* data, std::size_t size) override {
    benchmark::DoNotOptimize(data);
    bytes += size;
    return true;
  }
  std::size_t bytes = 0;
};

void BM_WritePic(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    EvictCaches(state);
    CountingSink sink;
    if (!picture_files::WritePic(picture.width(), picture.height(), picture.columns(), sink)) {
      std::abort();
    }
    bytes = sink.bytes;
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_WritePic)->Apply(GrowthSizes);

// The heap the encoder takes beyond the picture, at its peak: what the
// C library's heap holds while each piece reaches the sink, less what it
// held before. Beside it the same for the whole file in one block.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

class PeakSink final : public picture_files::ByteSink {
 public:
  explicit PeakSink(std::size_t base) : base_(base) {}
  bool Put(const std::uint8_t*, std::size_t) override {
    const std::size_t now = HeapInUse();
    if (now > base_ && now - base_ > peak) peak = now - base_;
    return true;
  }
  std::size_t peak = 0;

 private:
  std::size_t base_;
};

void BM_PicSaveHeapPeak(benchmark::State& state) {
  Picture picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::size_t streamed = 0;
  std::size_t whole = 0;
  for (auto _ : state) {
    PeakSink sink(HeapInUse());
    if (!picture_files::WritePic(picture.width(), picture.height(), picture.columns(), sink)) {
      std::abort();
    }
    streamed = sink.peak;
    const std::size_t before = HeapInUse();
    const picture_files::EncodedFile file =
        picture_files::EncodePic(picture.width(), picture.height(), picture.columns());
    if (!file.ok()) std::abort();
    whole = HeapInUse() - before;
  }
  state.counters["streamed_bytes"] = static_cast<double>(streamed);
  state.counters["whole_file_bytes"] = static_cast<double>(whole);
  state.counters["canvas_bytes"] = static_cast<double>(state.range(0) * state.range(1));
}
BENCHMARK(BM_PicSaveHeapPeak)->Args({16000, 4000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
