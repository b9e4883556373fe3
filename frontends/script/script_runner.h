// The headless front end: plays a script into the machine from inside the
// program's input polls, taking its commands one at a time from a
// CommandSource as it runs them. Everything runs on the program's own
// thread; each poll runs commands until one has to wait for the program.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frontends/common/session_steps.h"
#include "frontends/script/command_source.h"
#include "frontends/script/script_parser.h"
#include "platform/frontend.h"

namespace script {

class ScriptRunner final : public pc::Frontend {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    // Wall clock for stall detection.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    // A command that waits longer than this ends the run with status 3.
    Clock::duration stall_limit = std::chrono::seconds(10);
    // Ends the process when the script stops the program; the default flushes
    // the standard streams and exits at once. If it returns, the runner
    // delivers nothing more.
    std::function<void(int status)> exit;
    // Told of every poll of the program, before the script's commands run
    // there, with the session time of the last "# t=MS" line run (0 before
    // any); and once when the run ends, before the process does. When
    // on_end answers false (what it finished could not be written, and it
    // has said so), a run that would end with status 0 ends with 1.
    std::function<void(std::uint64_t session_ms)> on_poll;
    std::function<bool()> on_end;
  };

  explicit ScriptRunner(const std::vector<Command>& commands);
  ScriptRunner(const std::vector<Command>& commands, Options options);
  // Commands from `source`, which must outlive the runner.
  ScriptRunner(CommandSource& source, Options options);
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // The session's steps, which undo and redo go back and forth between
  // (none: a script stops with status 2 at its first undo or redo).
  void set_steps(frontends::SessionSteps* steps) { session_ = steps; }
  // The program has ended: true when the script's next command is an
  // undo, which it then takes (the program goes back to its last rest, as
  // the window's Ctrl+Z after the end does).
  bool undo_at_end();

  void poll(pc::PollKind kind) override;
  void delay(unsigned ms) override;
  void exiting(int status) override;

 private:
  // A command broken into steps that each wait for at most one thing.
  enum class StepKind {
    Move,
    Down,
    Up,
    Tap,
    KeyWord,
    Scan,
    Hold,
    LetGo,
    Passes,
    Polls,
    Settle,
    Shot,
    Dump,
    Pace,
    Rewind
  };
  struct Step {
    StepKind kind;
    const Command* command;
    std::size_t key = 0;  // index into command->keys
  };

  // Runs the current step; true when it is done.
  bool advance(Step& step, pc::PollKind kind);
  bool settled(pc::PollKind kind);
  bool write_file(const Command& c);
  void begin_step();
  void end();
  void stop(int status);

  // The step to run now, the next command's first once the current one
  // is done; null once the script has ended.
  Step* current_step();

  std::unique_ptr<CommandSource> owned_source_;
  CommandSource& source_;
  // The command running now, and its steps.
  std::optional<Command> command_;
  std::vector<Step> steps_;
  bool script_ended_ = false;
  Options options_;
  frontends::SessionSteps* session_ = nullptr;
  bool started_ = false;
  bool stopped_ = false;
  bool ended_ = false;
  bool end_failed_ = false;  // on_end answered false
  std::uint64_t session_ms_ = 0;
  std::size_t next_ = 0;  // the current step of steps_

  // State of the current step.
  bool step_begun_ = false;
  bool step_asked_ = false;  // a rewind step has asked for its rewind
  bool waiting_ = false;
  Clock::time_point wait_start_{};
  std::uint64_t pass_target_ = 0;
  std::uint64_t poll_target_ = 0;
  int quiet_polls_ = 0;

  // Mouse reads already made when each button went down.
  std::array<std::uint64_t, 3> press_reads_{};
  std::array<bool, 3> press_unseen_{};
};

}  // namespace script
