// Undo and redo in the headless runner, over random sessions with rewinds
// at random rests and inside prompts and messages: after each rewind the
// program holds exactly what a fresh run of the session's recording, cut
// at the rest the rewind went to, holds there (display memory, DAC,
// canvas, painting colour, format); since each cut holds the course the
// session took after the rewinds before it, this also shows that the
// program goes on from a rewind as it would have from that rest.
#include "frontends/common/session_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/paint_class.h"
#include "frontends/common/session_recorder.h"
#include "frontends/program/editor_process.h"
#include "frontends/script/script_runner.h"
#include "platform/frontend.h"
#include "support/editor_fixture.h"
#include "support/rest_state.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;

struct RunEnded {
  int status;
};

// The files of tests/random_use/random_use_test.sh's folder, in `dir`.
void MakeSessionFolder(const fs::path& dir) {
  const fs::path data = fs::path(PAINT13_TEST_DATA) / "random_use";
  for (const fs::directory_entry& e : fs::directory_iterator(data)) {
    fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  fs::create_directory(dir / "folder");
  fs::copy_file(data / "picture.pic", dir / "unreadable.pic");
  fs::permissions(dir / "unreadable.pic", fs::perms::none);
  fs::copy_file(data / "picture.pic", dir / "readonly.pic");
  fs::permissions(dir / "readonly.pic",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Between the steps and the runner: told at the first poll after each
// undo or redo has been settled (carried out, or lapsed for want of a
// step), with the rest the program is at.
class RewindWatch final : public pc::Frontend {
 public:
  explicit RewindWatch(pc::Frontend& runner) : runner_(runner) {}
  void watch(const frontends::SessionSteps* steps) { steps_ = steps; }
  void poll(pc::PollKind kind) override {
    if (asked_ && !steps_->pending()) settled(steps_->rests().size() - 1);
    runner_.poll(kind);
    asked_ = steps_->pending();
  }
  void delay(unsigned ms) override { runner_.delay(ms); }
  void exiting(int status) override { runner_.exiting(status); }

  std::function<void(std::size_t rest)> settled;

 private:
  pc::Frontend& runner_;
  const frontends::SessionSteps* steps_ = nullptr;
  bool asked_ = false;
};

struct SessionCase {
  const char* name;
  unsigned seed;
  int events;
};

class SessionStepsTest : public test_support::EditorFixture,
                         public ::testing::WithParamInterface<SessionCase> {
 protected:
  SessionStepsTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .folder = "session_steps_test",
                       .work_in_folder = true,
                       .heap_released = true}) {}
  void TearDown() override {
    fs::permissions(folder() / "unreadable.pic", fs::perms::owner_all);
    EditorFixture::TearDown();
  }
};

TEST_P(SessionStepsTest, EveryRewindLeavesTheProgramAsAFreshRunCutAtItsRest) {
  const SessionCase& c = GetParam();
  MakeSessionFolder(folder());
  const std::string script_path = PathOf("session.script");
  const std::string generate = "python3 '" PAINT13_TEST_DATA "/../random_use/undo_session.py' " +
                               std::to_string(c.seed) + " " + std::to_string(c.events) + " '" +
                               script_path + "' > /dev/null";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  const std::string script = test_support::ReadFile(script_path);
  const std::vector<script::Command> commands = test_support::ScriptCommands(script);

  std::vector<test_support::RestState> after;
  std::vector<std::string> cuts;
  std::size_t carried_out = 0;
  std::size_t in_prompts = 0;
  int status = -1;
  {
    // The recording of the session's present course: at each rest that ends
    // a step, what it held up to there; after a rewind, what it held at the
    // rest gone to.
    std::string recording;
    std::vector<std::string> at_rest;
    frontends::SessionRecorder recorder([&recording](std::string_view line) { recording += line; },
                                        "session steps test");
    script::ScriptRunner::Options options;
    options.exit = [](int code) { throw RunEnded{code}; };
    script::ScriptRunner runner(commands, options);
    RewindWatch rewinds(runner);
    frontends::SessionSteps steps(rewinds, frontends::editor_process());
    rewinds.watch(&steps);
    runner.set_steps(&steps);
    steps.set_watcher(&recorder);
    steps.on_step = [&](std::size_t rest) {
      recorder.line_now(pc::PollKind::Port60, "# rest");
      at_rest.resize(rest);
      at_rest.push_back(recording);
    };
    // What each undo or redo left the program holding, and the recording up
    // to its rest as it was then.
    rewinds.settled = [&](std::size_t rest) {
      after.push_back(test_support::TakeRestState());
      cuts.push_back(at_rest.at(rest));
    };
    steps.on_rewind = [&](frontends::Rewind, pc::PollKind kind) {
      ++carried_out;
      if (kind != pc::PollKind::Port60) ++in_prompts;
    };
    steps.on_resume = [&] {
      recording = at_rest.at(steps.rests().size() - 1);
      recorder.resume();
    };
    pc::set_frontend(&steps);
    try {
      status = steps.run();
    } catch (const RunEnded& ended) {
      status = ended.status;
    }
    pc::set_frontend(nullptr);
  }
  ASSERT_EQ(status, 0);
  ASSERT_GT(carried_out, 0u) << "the session rewound nothing";
  ASSERT_GT(in_prompts, 0u) << "no rewind left a prompt or a message";
  // Every undo and redo is followed by a dump, in order.
  ASSERT_GE(after.size(), carried_out);
  EXPECT_FALSE(fs::exists(folder() / ("rewind_" + std::to_string(after.size()) + ".bin")));

  for (std::size_t d = 0; d < after.size(); ++d) {
    SCOPED_TRACE("rewind " + std::to_string(d));
    const test_support::FreshRun fresh = test_support::RunFresh(cuts[d]);
    ASSERT_EQ(fresh.status, 2) << "the cut recording should leave the editor running";
    ASSERT_EQ(test_support::FirstDifference(fresh.state, after[d]), "");
    // The runner's dump wrote what the program held.
    const test_support::Screen dumped =
        test_support::ReadDump(folder() / ("rewind_" + std::to_string(d) + ".bin"));
    ASSERT_TRUE(std::equal(dumped.begin(), dumped.end(), after[d].screen.begin()));
  }
}

TEST_P(SessionStepsTest, TheRunnerProgramRewindsAsTheRunInProcessDoes) {
  // paint13-script on the same session writes the same dumps.
  const SessionCase& c = GetParam();
  test_support::ScratchDir dir;
  MakeSessionFolder(dir.path());
  const std::string generate = "python3 '" PAINT13_TEST_DATA "/../random_use/undo_session.py' " +
                               std::to_string(c.seed) + " " + std::to_string(c.events) + " '" +
                               (dir / "session.script").string() + "' > /dev/null";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  const test_support::ScriptResult run =
      test_support::RunScript(dir, test_support::ReadFile(dir / "session.script"));
  fs::permissions(dir / "unreadable.pic", fs::perms::owner_all);
  ASSERT_EQ(run.status, 0) << run.err;

  MakeSessionFolder(folder());
  const std::string script = test_support::ReadFile(dir / "session.script");
  const test_support::FreshRun in_process = [&] {
    // The same session with its steps, in this process.
    script::ScriptRunner::Options options;
    test_support::FreshRun r;
    options.exit = [](int status) { throw RunEnded{status}; };
    const std::vector<script::Command> commands = test_support::ScriptCommands(script);
    script::ScriptRunner runner(commands, options);
    frontends::SessionSteps steps(runner, frontends::editor_process());
    runner.set_steps(&steps);
    pc::set_frontend(&steps);
    try {
      r.status = steps.run();
    } catch (const RunEnded& ended) {
      r.status = ended.status;
    }
    pc::set_frontend(nullptr);
    return r;
  }();
  ASSERT_EQ(in_process.status, 0);
  for (int d = 0; fs::exists(dir / ("rewind_" + std::to_string(d) + ".bin")); ++d) {
    SCOPED_TRACE("dump " + std::to_string(d));
    const std::string name = "rewind_" + std::to_string(d) + ".bin";
    EXPECT_EQ(test_support::ReadDump(dir / name), test_support::ReadDump(folder() / name));
  }
  EXPECT_EQ(test_support::ReadDump(dir / "final.bin"),
            test_support::ReadDump(folder() / "final.bin"));
}

INSTANTIATE_TEST_SUITE_P(RandomUse, SessionStepsTest,
                         ::testing::Values(SessionCase{"Seed1", 1, 800},
                                           SessionCase{"Seed2", 2, 800},
                                           SessionCase{"Seed3", 3, 800},
                                           SessionCase{"Seed4", 4, 1500}),
                         [](const ::testing::TestParamInfo<SessionCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
