// The peak memory of a whole process that loads a BMP, for two files whose
// headers promise far more than they hold: a correct 5 x 3 RLE8 bitmap
// followed by a 4 GiB tail (a sparse file), and a 4 MiB RLE8 bitmap of
// 32767 x 32767, wider than any canvas. The runner loads each in a child
// process, whose peak resident size must stay under 64 MiB. The first file
// loads; the second ends the program with the canvas's message and status
// 1, as a canvas of that size always does.
//
// The peak is the child's VmHWM, read from /proc while the child, which
// runs traced, stops on its way out. Where it cannot be traced, wait4's
// figure stands in; that one is at least the size of the process the
// child was forked from, so it is used only when this process is small.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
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
  int status = -1;     // exit status, -1 when the child did not exit
  long peak_kib = -1;  // the child's own peak, -1 when it could not be read
  long wait4_kib = 0;  // ru_maxrss from wait4
  std::string out;
};

// VmHWM of process `pid` in KiB, -1 when it cannot be read.
long VmHwmOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// Runs the runner on `script` in `dir`, its standard output to a file.
MeasuredRun RunMeasured(const test_support::ScratchDir& dir, const std::string& script) {
  std::ofstream(dir / "run.script", std::ios::binary) << script;
  const std::string out_path = (dir / "run.out").string();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::chdir(dir.path().c_str()) != 0) _exit(127);
    // LeakSanitizer traces the process to look for leaks, which it cannot
    // do when the process is traced already.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        asan != nullptr && *asan != '\0' ? std::string(asan) + ":detect_leaks=0" : "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0) ::raise(SIGSTOP);
    ::execl(PAINT13_SCRIPT_EXE, PAINT13_SCRIPT_EXE, "run.script", static_cast<char*>(nullptr));
    _exit(127);
  }
  MeasuredRun run;
  if (pid < 0) return run;
  bool traced = false;
  for (;;) {
    int status = 0;
    struct rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid) return run;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.wait4_kib = usage.ru_maxrss;
      break;
    }
    if (!WIFSTOPPED(status)) continue;
    int deliver = 0;
    if (!traced && WSTOPSIG(status) == SIGSTOP) {
      // The stop before the runner starts: from here on, it stops on its
      // way out as well.
      ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
      traced = true;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.peak_kib = VmHwmOf(pid);
    } else if (WSTOPSIG(status) != SIGTRAP) {
      deliver = WSTOPSIG(status);  // a signal meant for the runner
    }
    ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(deliver)));
  }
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
  }

  // The child's peak in KiB; false when only wait4's figure is known and
  // this process is too large for it to tell anything.
  static bool ChildPeak(const MeasuredRun& run, long& peak_kib) {
    if (run.peak_kib >= 0) {
      peak_kib = run.peak_kib;
      return true;
    }
    struct rusage self {};
    if (::getrusage(RUSAGE_SELF, &self) != 0 || self.ru_maxrss >= kLimitKiB / 2) return false;
    peak_kib = run.wait4_kib;
    return true;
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
  // Each file colour is the screen colour of the same index, and these
  // indices hold colours that no lower index holds.
  const test_support::CanvasModel loaded = test_support::CanvasModel::FromColumns(
      {{7, 2, 1}, {8, 2, 1}, {9, 2, 1}, {4, 2, 1}, {4, 2, 1}},
      /*file_type=*/1);
  EXPECT_TRUE(test_support::SameScreen(test_support::ExpectedEditorScreen(loaded),
                                       test_support::ReadDump(dir_ / "shown.bin")));
  long peak_kib = 0;
  if (!ChildPeak(run, peak_kib)) GTEST_SKIP() << "the child's own peak could not be read";
  RecordProperty("peak_kib", static_cast<int>(peak_kib));
  EXPECT_LT(peak_kib, kLimitKiB) << "peak resident size in KiB";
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
  long peak_kib = 0;
  if (!ChildPeak(run, peak_kib)) GTEST_SKIP() << "the child's own peak could not be read";
  RecordProperty("peak_kib", static_cast<int>(peak_kib));
  EXPECT_LT(peak_kib, kLimitKiB) << "peak resident size in KiB";
}

}  // namespace
