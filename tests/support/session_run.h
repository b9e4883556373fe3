// The editor run in process with its session's steps (undo and redo), on
// a script, in the working folder: what it held after each undo or redo
// had been settled, and hooks for a test to act while it runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "frontends/common/session_steps.h"
#include "support/rest_state.h"

namespace test_support {

struct SessionRunHooks {
  // As the n-th rewind (from 0) is carried out, before the program is left.
  std::function<void(std::size_t n)> before_rewind;
  // At the n-th live pass of the event loop (from 1), before the script's
  // commands run there.
  std::function<void(std::uint64_t pass, frontends::SessionSteps& steps)> at_pass;
  // Keeps the session's course from the start.
  frontends::SessionSteps::Log* log = nullptr;
  // Changes the program the steps run (to watch its calls).
  std::function<void(frontends::SessionSteps::Program& program)> program;
};

struct SessionRun {
  int status = -1;
  // After each undo or redo was carried out or lapsed, at the first poll
  // after: the state, and the number of steps that could then be undone.
  std::vector<RestState> after;
  std::vector<std::size_t> undoable;
  std::size_t carried_out = 0;
  // At each rest that ended a step, by its number (the latest course's).
  std::vector<RestState> at_rests;
  // Whether the picture was unsaved at the last pass of the event loop.
  bool unsaved = false;
  // A session restored went another way, and the program started anew.
  bool restore_failed = false;
  // When the runner stopped the run (the script ended with the editor
  // still running, say).
  RestState at_stop;
};

// Puts the machine, the heap and the editor's globals back as a process
// start leaves them and runs the editor on `script` with its steps.
SessionRun RunWithSteps(std::string_view script, const SessionRunHooks& hooks = {});

}  // namespace test_support
