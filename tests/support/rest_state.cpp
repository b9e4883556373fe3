/*
 * Reads the editor's state out of the emulated machine and the editor's globals, compares two such
 * readings, and runs the editor in process from a fresh start. A run installs a script runner as
 * the frontend and calls the editor's main; the exit callback records the state and throws, so
 * control unwinds to the caller instead of ending the test process. The machine, heap, globals and
 * frontend are shared by the whole process, so runs must follow one another, not overlap.
 */
#include "support/rest_state.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/editor_main.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "frontends/program/editor_process.h"
#include "frontends/script/script_runner.h"
#include "platform/file_journal.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/input_queue.h"
#include "platform/machine.h"
#include "support/script_run.h"

namespace test_support {

namespace {

// Thrown by the exit callback to carry the status out through the editor's own frames to the catch
// in RunFresh.
struct RunEnded {
  int status;
};

// Standard error goes nowhere while it lives.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(2)) {
    std::fflush(stderr);
    std::FILE* none = std::fopen("/dev/null", "w");
    if (none != nullptr) {
      ::dup2(::fileno(none), 2);
      // Descriptor 2 now holds its own reference to /dev/null, so closing this stream leaves it
      // open.
      std::fclose(none);
    }
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, 2);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace

RestState TakeRestState() {
  const pc::Machine& m = pc::machine();
  RestState s;
  s.screen.assign(m.vram.begin(), m.vram.begin() + pc::kScreenBytes);
  s.dac = m.dac;
  s.colour = PaintClass::CurrentColor;
  s.format = FileType;
  // Without a canvas the size stays 0 x 0 and the cells stay empty.
  if (Paint != nullptr) {
    s.width = Paint->x;
    s.height = Paint->y;
    for (int cx = 0; cx < Paint->x; ++cx) {
      // The clamp makes a negative height an empty range rather than a reversed one.
      s.cells.insert(s.cells.end(), Paint->Cell[cx], Paint->Cell[cx] + std::max<int>(Paint->y, 0));
    }
  }
  return s;
}

std::string FirstDifference(const RestState& expected, const RestState& actual) {
  char text[160];
  // Sizes come first because a cell's index stands for the same column and row in both states only
  // when the heights agree.
  if (expected.width != actual.width || expected.height != actual.height) {
    std::snprintf(text, sizeof text, "canvas %d x %d, expected %d x %d", actual.width,
                  actual.height, expected.width, expected.height);
    return text;
  }
  for (std::size_t i = 0; i < expected.cells.size() && i < actual.cells.size(); ++i) {
    if (expected.cells[i] != actual.cells[i]) {
      // Undoes the column-by-column order: with 20 rows, index 45 is column 45 / 20 = 2, row 45 %
      // 20 = 5.
      const int rows = std::max<int>(expected.height, 1);
      std::snprintf(text, sizeof text, "cell (%d, %d) is %d, expected %d",
                    static_cast<int>(i) / rows, static_cast<int>(i) % rows, actual.cells[i],
                    expected.cells[i]);
      return text;
    }
  }
  if (expected.colour != actual.colour) {
    std::snprintf(text, sizeof text, "painting colour %d, expected %d", actual.colour,
                  expected.colour);
    return text;
  }
  if (expected.format != actual.format) {
    std::snprintf(text, sizeof text, "format %d, expected %d", actual.format, expected.format);
    return text;
  }
  for (std::size_t i = 0; i < expected.screen.size() && i < actual.screen.size(); ++i) {
    if (expected.screen[i] != actual.screen[i]) {
      std::snprintf(text, sizeof text, "pixel (%d, %d) is %d, expected %d",
                    static_cast<int>(i % 320), static_cast<int>(i / 320), actual.screen[i],
                    expected.screen[i]);
      return text;
    }
  }
  if (expected.screen.size() != actual.screen.size()) return "display memory of another size";
  for (std::size_t i = 0; i < expected.dac.size(); ++i) {
    if (expected.dac[i] != actual.dac[i]) {
      std::snprintf(text, sizeof text, "DAC byte %d is %d, expected %d", static_cast<int>(i),
                    actual.dac[i], expected.dac[i]);
      return text;
    }
  }
  return "";
}

FreshRun RunFresh(std::string_view script) {
  const std::vector<script::Command> commands = ScriptCommands(script);
  // Nothing watches the reads or keeps the files of this run.
  pc::set_input_watcher(nullptr);
  pc::set_file_journal(nullptr);
  pc::reset_machine();
  pc::heap_release_all();
  frontends::editor_process().fresh_start();
  FreshRun run;
  script::ScriptRunner::Options options;
  options.exit = [&run](int status) {
    run.state = TakeRestState();
    throw RunEnded{status};
  };
  script::ScriptRunner runner(commands, options);
  pc::set_frontend(&runner);
  {
    const QuietStderr quiet;
    try {
      run.status = editor::main();
      run.state = TakeRestState();
    } catch (const RunEnded& ended) {
      run.status = ended.status;
    }
  }
  // The runner is a local, so the frontend must not point to it after the return.
  pc::set_frontend(nullptr);
  return run;
}

}  // namespace test_support
