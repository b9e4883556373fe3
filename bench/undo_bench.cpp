// One undo at the end of a long session, and how its time grows with the
// session's length: a session of N recorded inputs (strokes over the
// canvas, colour picks, News up to 400 x 400 cells, saves and loads in
// turn, fifty of each at 100,000 inputs) run with its steps, then undo and redo in
// turn at its end. The time is that of an undo alone, from the request
// carried out to the program live again at the rest before the last step.
// Counters: the inputs kept, the bytes the session keeps for each (the
// contents of the files read aside), and those contents.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "editor/paint_class.h"
#include "frontends/common/session_steps.h"
#include "frontends/program/editor_process.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

struct RunEnded {
  int status;
};

// A session of about `inputs` inputs as the editor reads them.
std::string LongSession(int inputs, int rewinds) {
  std::mt19937 rng(13);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string s;
  auto line = [&s](const std::string& l) { s += l + "\n"; };
  auto type = [&](const std::string& text) {
    for (const char c : text) line(std::string("key ") + c);
    line("key Enter");
  };
  const int files = std::max(2, inputs / 1000);  // saves and loads in turn
  const int news = std::max(1, inputs / 2000);
  int saved = 0;
  int file_events = 0;
  int counted = 0;
  int next_file = inputs / (files + 1);
  int next_new = inputs / (2 * news + 1);
  while (counted < inputs) {
    if (counted >= next_new) {
      next_new += inputs / (news + 1);
      line("key n");
      type(std::to_string(1 + pick(400)));
      type(std::to_string(1 + pick(400)));
      line("settle");
      counted += 40;
    } else if (counted >= next_file) {
      next_file += inputs / (files + 1);
      const bool load = saved > 0 && (file_events++ % 2) == 1;
      char name[16];
      std::snprintf(name, sizeof name, "f%02d.pic", load ? pick(saved) : saved++);
      line(load ? "key l" : "key s");
      type(name);
      line("settle");
      // A load not found waits for a key.
      line("key z");
      line("settle");
      counted += 60;
    } else if (pick(5) == 0) {
      line("click " + std::to_string(255 + pick(64)) + " " + std::to_string(135 + pick(64)));
      line("passes 1");
      counted += 3;
    } else {
      line("move " + std::to_string(pick(160)) + " " + std::to_string(pick(160)));
      line("press");
      // Each move read by a pass of its own.
      for (int k = 0; k < 20; ++k) {
        line("move " + std::to_string(pick(160)) + " " + std::to_string(pick(160)));
        line("passes 1");
      }
      line("release");
      line("passes 1");
      counted += 20;
    }
  }
  line("settle");
  for (int r = 0; r < rewinds; ++r) {
    line("undo");
    line("redo");
  }
  line("settle");
  line("key E");
  return s;
}

class ScratchFolder {
 public:
  ScratchFolder() : old_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "undo_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::filesystem::path old_;
  std::filesystem::path path_;
};

void BM_UndoAtTheEndOfASession(benchmark::State& state) {
  constexpr int kRewinds = 4;
  const std::string text = LongSession(static_cast<int>(state.range(0)), kRewinds);
  const script::ParseResult parsed = script::parse_script(text);
  if (!parsed.ok()) {
    state.SkipWithError("the session does not parse");
    return;
  }
  const ScratchFolder folder;
  std::size_t inputs = 0;
  std::size_t kept = 0;
  std::size_t file_bytes = 0;
  std::size_t file_operations = 0;
  std::size_t rests = 0;
  for (auto _ : state) {
    pc::reset_machine();
    pc::heap_release_all();
    frontends::editor_process().fresh_start();
    script::ScriptRunner::Options options;
    options.exit = [](int status) { throw RunEnded{status}; };
    options.stall_limit = std::chrono::minutes(10);
    script::ScriptRunner runner(parsed.commands, options);
    frontends::SessionSteps steps(runner, frontends::editor_process());
    runner.set_steps(&steps);
    double undo_seconds = 0;
    int undos = 0;
    Clock::time_point began{};
    bool undoing = false;
    steps.on_rewind = [&](frontends::Rewind rewind, pc::PollKind) {
      undoing = rewind == frontends::Rewind::Undo;
      if (undoing && inputs == 0) {
        inputs = steps.inputs_kept();
        kept = steps.kept_bytes();
        file_bytes = steps.kept_file_bytes();
        file_operations = steps.file_operations();
        rests = steps.rests().size();
      }
      began = Clock::now();
    };
    steps.on_resume = [&] {
      if (!undoing) return;
      undo_seconds += std::chrono::duration<double>(Clock::now() - began).count();
      ++undos;
    };
    pc::set_frontend(&steps);
    try {
      steps.run();
    } catch (const RunEnded&) {
    }
    pc::set_frontend(nullptr);
    if (undos != kRewinds) {
      state.SkipWithError("the undos were not all carried out");
      break;
    }
    state.SetIterationTime(undo_seconds / undos);
  }
  pc::heap_release_all();
  Paint = nullptr;
  state.counters["inputs"] = static_cast<double>(inputs);
  state.counters["bytes_per_input"] =
      inputs > 0 ? static_cast<double>(kept) / static_cast<double>(inputs) : 0;
  state.counters["file_bytes"] = static_cast<double>(file_bytes);
  state.counters["file_operations"] = static_cast<double>(file_operations);
  state.counters["rests"] = static_cast<double>(rests);
}

BENCHMARK(BM_UndoAtTheEndOfASession)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
