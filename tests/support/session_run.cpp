/*
 * Runs the editor on a script with undo and redo through layered frontends: the steps are the one
 * installed, they are built over the Watch, and the Watch passes its polls on to the script
 * runner. The Watch and the callbacks set on the steps fill one SessionRun as the run goes. A stop
 * by the runner records the state and throws to get back to RunWithSteps.
 */
#include "support/session_run.h"

#include <utility>

#include "editor/paint_class.h"
#include "frontends/program/editor_process.h"
#include "frontends/script/script_runner.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/script_run.h"

namespace test_support {

namespace {

struct RunEnded {
  int status;
};

// Between the steps and the runner: notes each rewind settled and counts
// the live passes.
class Watch final : public pc::Frontend {
 public:
  Watch(pc::Frontend& runner, const SessionRunHooks& hooks, SessionRun& run)
      : runner_(runner), hooks_(hooks), run_(run) {}
  void watch(frontends::SessionSteps* steps) { steps_ = steps; }
  void poll(pc::PollKind kind) override {
    // asked_ tells whether a rewind was pending when the last poll ended; if none is now, it has
    // been settled.
    if (asked_ && !steps_->pending()) {
      run_.after.push_back(TakeRestState());
      run_.undoable.push_back(steps_->rests().size() - 1);
    }
    if (kind == pc::PollKind::Port60) {
      ++passes_;
      run_.unsaved = steps_->unsaved();
      if (hooks_.at_pass) hooks_.at_pass(passes_, *steps_);
    }
    runner_.poll(kind);
    // Read after the runner's poll, since the commands run there may themselves ask for a rewind.
    asked_ = steps_->pending();
  }
  void delay(unsigned ms) override { runner_.delay(ms); }
  void exiting(int status) override { runner_.exiting(status); }

 private:
  pc::Frontend& runner_;
  const SessionRunHooks& hooks_;
  SessionRun& run_;
  frontends::SessionSteps* steps_ = nullptr;
  bool asked_ = false;
  std::uint64_t passes_ = 0;
};

}  // namespace

SessionRun RunWithSteps(std::string_view script, const SessionRunHooks& hooks) {
  const std::vector<script::Command> commands = ScriptCommands(script);
  pc::reset_machine();
  pc::heap_release_all();
  frontends::editor_process().fresh_start();
  SessionRun run;
  script::ScriptRunner::Options options;
  options.exit = [&run](int status) {
    run.at_stop = TakeRestState();
    throw RunEnded{status};
  };
  script::ScriptRunner runner(commands, options);
  Watch watch(runner, hooks, run);
  frontends::SessionSteps::Program program = frontends::editor_process();
  if (hooks.program) hooks.program(program);
  frontends::SessionSteps steps(watch, std::move(program));
  // The steps need the Watch when built, so the pointer back is set afterwards, before the first
  // poll.
  watch.watch(&steps);
  runner.set_steps(&steps);
  steps.on_end = [&runner](int /*status*/) { return runner.undo_at_end(); };
  if (hooks.log != nullptr) steps.set_log(hooks.log);
  steps.on_restore_failed = [&run] { run.restore_failed = true; };
  steps.on_step = [&run](std::size_t rest) {
    // A step taken after an undo replaces the old course: with 5 states held and rest 3, states 3
    // and 4 go and the new one becomes number 3.
    run.at_rests.resize(rest);
    run.at_rests.push_back(TakeRestState());
  };
  steps.on_rewind = [&](frontends::Rewind, pc::PollKind) {
    if (hooks.before_rewind) hooks.before_rewind(run.carried_out);
    ++run.carried_out;
  };
  pc::set_frontend(&steps);
  try {
    run.status = steps.run();
  } catch (const RunEnded& ended) {
    run.status = ended.status;
  }
  pc::set_frontend(nullptr);
  return run;
}

}  // namespace test_support
