// What a save's flush to the disk costs: WriteWholeFile of the editor's
// first canvas as BMP (1478 bytes) and of a 320 x 200 BMP (65078 bytes),
// replacing the file each time, as it is (the temporary file and then the
// folder flushed) and with the flushes made to do nothing. The difference
// of the two is the flush's cost per save.
//
// The files go to a scratch folder in PAINT13_BENCH_DIR, or else in the
// working folder, so that the figure is that of the disk the benchmark is
// run on (a tmpfs flushes for nothing).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_files/safe_save.h"

namespace {

class SaveFolder {
 public:
  SaveFolder() {
    const char* base = std::getenv("PAINT13_BENCH_DIR");
    std::string pattern = std::string(base != nullptr ? base : ".") + "/safe_save_bench.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
  }
  ~SaveFolder() { std::filesystem::remove_all(folder_); }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  std::string file() const { return folder_ + "/picture.bmp"; }

 private:
  std::string folder_;
};

int NoFlush(int) { return 0; }

void Save(benchmark::State& state, bool flush) {
  const SaveFolder folder;
  const std::string name = folder.file();
  const std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)), 0x5A);
  picture_files::SaveSystemCalls& calls = picture_files::save_system_calls();
  const picture_files::SaveSystemCalls system = calls;
  if (!flush) calls.fsync = NoFlush;
  for (auto _ : state) {
    if (!picture_files::WriteWholeFile(name.c_str(), bytes.data(), bytes.size())) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  calls = system;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_SaveWithFlush(benchmark::State& state) { Save(state, true); }
void BM_SaveWithoutFlush(benchmark::State& state) { Save(state, false); }

BENCHMARK(BM_SaveWithFlush)->Arg(1478)->Arg(65078)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SaveWithoutFlush)->Arg(1478)->Arg(65078)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
