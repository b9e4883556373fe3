// The peak memory of a whole process that loads a BMP, for two files whose
// headers promise far more than they hold: a correct 5 x 3 RLE8 bitmap
// followed by a 4 GiB tail (a sparse file), and a 4 MiB RLE8 bitmap of
// 32767 x 32767, wider than any canvas. The runner loads each in a child
// process; the child's peak resident size, from wait4, must stay under
// 64 MiB. The first file loads; the second ends the program with the
// canvas's message and status 1, as a canvas of that size always does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/vga_palette.h"
#include "support/bmp_bytes.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::BmpFields;
using test_support::BuildBmp;
using test_support::Bytes;

constexpr long kLimitKiB = 64 * 1024;

struct MeasuredRun {
  int status = -1;  // exit status, -1 when the child did not exit
  long peak_kib = 0;
  std::string out;
};

// Runs the runner on `script` in `dir`, its standard output to a file.
MeasuredRun RunMeasured(const test_support::ScratchDir& dir, const std::string& script) {
  std::ofstream(dir / "run.script", std::ios::binary) << script;
  const std::string out_path = (dir / "run.out").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(dir.path().c_str()) != 0) _exit(127);
    ::execl(PAINT13_SCRIPT_EXE, PAINT13_SCRIPT_EXE, "run.script", static_cast<char*>(nullptr));
    _exit(127);
  }
  MeasuredRun run;
  int status = 0;
  struct rusage usage {};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peak_kib = usage.ru_maxrss;
  run.out = test_support::ReadFile(dir / "run.out");
  return run;
}

std::string LoadScript(const std::string& name, const std::string& dump = "") {
  std::string script = "key Tab\nkey L\ntype " + name + "\nkey Enter\n";
  if (!dump.empty()) script += "dump " + dump + "\n";
  return script + "key E\n";
}

// A colour table of the screen palette as mode 13h loads it.
std::vector<test_support::Rgb> ScreenTable() {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::vector<test_support::Rgb> table;
  for (std::size_t k = 0; k < 256; ++k) {
    table.push_back({static_cast<std::uint8_t>(4 * dac[3 * k]),
                     static_cast<std::uint8_t>(4 * dac[3 * k + 1]),
                     static_cast<std::uint8_t>(4 * dac[3 * k + 2])});
  }
  return table;
}

class BmpMemoryPeak : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) {
      GTEST_SKIP() << "under valgrind the child's memory is valgrind's";
    }
    // A child's peak as wait4 gives it is at least the size of the process
    // it was forked from, so this process must itself be well below it.
    struct rusage self {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &self), 0);
    if (self.ru_maxrss >= kLimitKiB / 2) {
      GTEST_SKIP() << "this process already peaked at " << self.ru_maxrss << " KiB";
    }
  }
  test_support::ScratchDir dir_;
};

TEST_F(BmpMemoryPeak, SmallRle8PictureBeforeA4GiBTailLoadsInLittleMemory) {
  // Bottom row first: five 1s, five 2s, then 7 8 9 4 4; end of bitmap.
  const Bytes data = {5, 1, 0, 0, 5, 2, 0, 0, 0, 3, 7, 8, 9, 0, 2, 4, 0, 1};
  const fs::path file = dir_ / "tail.bmp";
  {
    const Bytes bmp = BuildBmp(
        {.width = 5, .height = 3, .compression = 1, .table = ScreenTable(), .pixels = data});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  }
  std::error_code error;
  fs::resize_file(file, fs::file_size(file) + (std::uint64_t{4} << 30), error);
  if (error) GTEST_SKIP() << "no sparse file of 4 GiB here: " << error.message();

  const MeasuredRun run = RunMeasured(dir_, LoadScript("tail.bmp", "shown.bin"));

  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_LT(run.peak_kib, kLimitKiB) << "peak resident size in KiB";
  // Each file colour is the screen colour of the same index, and these
  // indices hold colours that no lower index holds.
  const test_support::CanvasModel loaded = test_support::CanvasModel::FromColumns(
      {{7, 2, 1}, {8, 2, 1}, {9, 2, 1}, {4, 2, 1}, {4, 2, 1}},
      /*file_type=*/1);
  EXPECT_TRUE(test_support::SameScreen(test_support::ExpectedEditorScreen(loaded),
                                       test_support::ReadDump(dir_ / "shown.bin")));
}

TEST_F(BmpMemoryPeak, WiderThanACanvasEndsTheProgramBeforeItsPixelsTakeMemory) {
  // 32767 x 32767 asks for 1 GiB of pixels; 4 MiB of runs of 255 pixels
  // pass the size guard of 256 pixels a byte.
  Bytes data;
  data.reserve(4 << 20);
  while (data.size() < (4u << 20)) data.insert(data.end(), {255, 7});
  const Bytes bmp = BuildBmp(
      {.width = 32767, .height = 32767, .compression = 1, .table = ScreenTable(), .pixels = data});
  std::ofstream(dir_ / "wide.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));

  const MeasuredRun run = RunMeasured(dir_, LoadScript("wide.bmp"));

  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("Sorry, not enough memory to make 32767 * 32767 image"), std::string::npos)
      << run.out;
  EXPECT_LT(run.peak_kib, kLimitKiB) << "peak resident size in KiB";
}

}  // namespace
