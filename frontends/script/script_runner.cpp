#include "frontends/script/script_runner.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "frontends/script/png_shot.h"
#include "platform/key_arrival.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace script {

namespace {

void flush_and_exit(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

std::size_t button_index(pc::MouseButton b) { return static_cast<std::size_t>(b); }

}  // namespace

ScriptRunner::ScriptRunner(const std::vector<Command>& commands)
    : ScriptRunner(commands, Options{}) {}

ScriptRunner::ScriptRunner(const std::vector<Command>& commands, Options options)
    : owned_source_(std::make_unique<CommandList>(commands)),
      source_(*owned_source_),
      options_(std::move(options)) {
  if (!options_.exit) options_.exit = flush_and_exit;
}

ScriptRunner::ScriptRunner(CommandSource& source, Options options)
    : source_(source), options_(std::move(options)) {
  if (!options_.exit) options_.exit = flush_and_exit;
}

ScriptRunner::Step* ScriptRunner::current_step() {
  // The steps of each command, in the order of Op; a Tap is one step for
  // each of the command's keys.
  struct OpSteps {
    Op op;
    std::size_t count;
    std::array<StepKind, 3> kinds;
  };
  using enum StepKind;
  static constexpr std::array<OpSteps, 18> kSteps{{
      {Op::Move, 1, {Move}},
      {Op::Press, 1, {Down}},
      {Op::Release, 1, {Up}},
      {Op::Click, 3, {Move, Down, Up}},
      {Op::Key, 1, {Tap}},
      {Op::Type, 1, {Tap}},
      {Op::Hold, 1, {Hold}},
      {Op::LetGo, 1, {LetGo}},
      {Op::Passes, 1, {Passes}},
      {Op::Polls, 1, {Polls}},
      {Op::KeyWord, 1, {KeyWord}},
      {Op::Scan, 1, {Scan}},
      {Op::Settle, 1, {Settle}},
      {Op::Shot, 1, {Shot}},
      {Op::Dump, 1, {Dump}},
      {Op::Pace, 1, {Pace}},
      {Op::Undo, 1, {Rewind}},
      {Op::Redo, 1, {Rewind}},
  }};
  static_assert(
      [] {
        for (std::size_t i = 0; i < kSteps.size(); ++i) {
          if (kSteps[i].op != static_cast<Op>(i)) return false;
        }
        return true;
      }(),
      "one row for each Op, in its order");
  while (next_ >= steps_.size()) {
    if (script_ended_) return nullptr;
    steps_.clear();
    next_ = 0;
    command_ = source_.next();
    if (!command_) {
      script_ended_ = true;
      return nullptr;
    }
    const OpSteps& row = kSteps[static_cast<std::size_t>(command_->op)];
    for (const StepKind kind : std::span(row.kinds).first(row.count)) {
      const std::size_t keys = kind == Tap ? command_->keys.size() : 1;
      for (std::size_t k = 0; k < keys; ++k) steps_.push_back({kind, &*command_, k});
    }
  }
  return &steps_[next_];
}

void ScriptRunner::poll(pc::PollKind kind) {
  if (options_.on_poll && !ended_) options_.on_poll(session_ms_);
  // The script starts with the program's first pass through its event loop.
  if (!started_ && kind != pc::PollKind::Port60) return;
  started_ = true;
  if (stopped_) return;

  while (Step* const step = current_step()) {
    const bool done_step = advance(*step, kind);
    if (stopped_) return;
    if (!done_step) break;
    ++next_;
    begin_step();
  }

  bool settled_at_end = false;
  if (script_ended_) {
    // The script has ended: give the program a chance to end by itself.
    if (!step_begun_) {
      step_begun_ = true;
      quiet_polls_ = 0;
    } else {
      settled_at_end = settled(kind);
    }
  }
  const Clock::time_point now = options_.now();
  if (!waiting_) {
    waiting_ = true;
    wait_start_ = now;
  }
  const bool stalled = now - wait_start_ > options_.stall_limit;
  if (script_ended_) {
    if (settled_at_end || stalled) {
      std::fprintf(stderr, "script: ended while the editor still runs\n");
      stop(2);
    }
  } else if (stalled) {
    std::fprintf(stderr, "script: line %d stalled\n", steps_[next_].command->line);
    stop(3);
  }
}

void ScriptRunner::delay(unsigned /*ms*/) {}

void ScriptRunner::exiting(int status) {
  end();
  if (const Step* const step = current_step()) {
    const int first = step->command->line;
    const int last = source_.last_line();
    if (first == last) {
      std::fprintf(stderr, "script: editor ended; line %d not run\n", first);
    } else {
      std::fprintf(stderr, "script: editor ended; lines %d-%d not run\n", first, last);
    }
  }
  if (end_failed_ && status == 0) options_.exit(1);
}

bool ScriptRunner::undo_at_end() {
  if (stopped_ || next_ >= steps_.size()) return false;
  const Step& step = steps_[next_];
  if (step.kind != StepKind::Rewind || step.command->op != Op::Undo) return false;
  ++next_;
  begin_step();
  return true;
}

void ScriptRunner::begin_step() {
  step_begun_ = false;
  step_asked_ = false;
  waiting_ = false;
}

void ScriptRunner::end() {
  if (ended_) return;
  ended_ = true;
  if (options_.on_end) end_failed_ = !options_.on_end();
}

void ScriptRunner::stop(int status) {
  end();
  stopped_ = true;
  options_.exit(end_failed_ && status == 0 ? 1 : status);
}

bool ScriptRunner::settled(pc::PollKind kind) {
  if (pc::keys_waiting() > 0) {
    quiet_polls_ = 0;
  } else if (kind == pc::PollKind::Port60 || kind == pc::PollKind::KeyStatus) {
    ++quiet_polls_;
  }
  return quiet_polls_ >= 2;
}

bool ScriptRunner::advance(Step& step, pc::PollKind kind) {
  const Command& c = *step.command;
  const bool first = !step_begun_;
  step_begun_ = true;
  pc::Machine& m = pc::machine();
  switch (step.kind) {
    case StepKind::Move:
      pc::mouse_move(c.x, c.y);
      return true;

    case StepKind::Down: {
      const std::size_t b = button_index(c.button);
      pc::mouse_button(c.button, true);
      press_reads_[b] = m.mouse_reads;
      press_unseen_[b] = true;
      return true;
    }

    case StepKind::Up: {
      // Every press is seen by at least one read of the mouse.
      const std::size_t b = button_index(c.button);
      if (press_unseen_[b] && m.mouse_reads == press_reads_[b]) return false;
      press_unseen_[b] = false;
      pc::mouse_button(c.button, false);
      return true;
    }

    case StepKind::Tap:
      // The script's typist waits until the key can be taken: while
      // interrupts are off, or while the buffer is full, the key would be
      // lost.
      if (!pc::key_word_fits()) return false;
      pc::tap(c.keys[step.key]);
      return true;

    case StepKind::KeyWord:
      // The key word alone, with the keyboard interrupt's waits.
      return m.interrupts_enabled && pc::push_key(c.keys[0].word);

    case StepKind::Scan:
      pc::scan_code(static_cast<std::uint8_t>(c.count));
      return true;

    case StepKind::Hold: {
      // Held down: the make code alone, with no key word.
      const pc::Keystroke& key = c.keys[0];
      if (key.shift) pc::key_down(pc::kLeftShiftMake, 0);
      pc::key_down(key.make, 0);
      return true;
    }

    case StepKind::LetGo: {
      const pc::Keystroke& key = c.keys[0];
      if (key.shift) pc::key_up(pc::kLeftShiftMake);
      pc::key_up(key.make);
      return true;
    }

    case StepKind::Passes:
      // Done at the read of port 60h that starts the pass after the N-th.
      if (first) pass_target_ = m.port60_reads + c.count;
      if (c.count == 0) return true;
      return kind == pc::PollKind::Port60 && m.port60_reads >= pass_target_;

    case StepKind::Polls:
      // Done at the poll after the N-th, before the program reads there.
      if (first) poll_target_ = m.input_polls + c.count;
      return m.input_polls >= poll_target_;

    case StepKind::Pace:
      session_ms_ = c.count;
      return true;

    case StepKind::Rewind:
      // Asked for here, carried out when the program comes to rest (or
      // waits in a prompt); done once it has been, or has lapsed.
      if (session_ == nullptr) {
        std::fprintf(stderr, "script: line %d: no session to %s in\n", c.line,
                     c.op == Op::Undo ? "undo" : "redo");
        stop(2);
        return false;
      }
      // Keys typed before it are taken first (a recording's undo follows
      // the keys the program read).
      if (!step_asked_) {
        if (pc::keys_waiting() > 0) return false;
        step_asked_ = true;
        session_->request(c.op == Op::Undo ? frontends::Rewind::Undo : frontends::Rewind::Redo);
        return false;
      }
      return !session_->pending();

    case StepKind::Shot:
      if (c.now) return write_file(c);
      [[fallthrough]];
    case StepKind::Settle:
    case StepKind::Dump: {
      if (first) {
        quiet_polls_ = 0;
        return false;
      }
      if (!settled(kind)) return false;
      if (step.kind == StepKind::Settle) return true;
      return write_file(c);
    }
  }
  return false;
}

bool ScriptRunner::write_file(const Command& c) {
  std::string error;
  const bool written = c.op == Op::Shot
                           ? write_png_shot(c.file, &error,
                                            c.four_by_three ? frontends::Shape::FourByThree
                                                            : frontends::Shape::Frame)
                           : write_dump(c.file, &error);
  if (!written) {
    std::fprintf(stderr, "script: line %d: cannot write %s: %s\n", c.line, c.file.c_str(),
                 error.c_str());
    stop(2);
  }
  return true;
}

}  // namespace script
