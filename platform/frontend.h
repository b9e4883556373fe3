// The seam between the emulated PC and whatever shows it: a window, a
// script runner, a test. The machine calls the front end whenever the
// program polls its input or waits, so the front end can deliver events,
// present the frame and keep time; the program never sees the host.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/machine.h"

namespace pc {

enum class PollKind {
  Port60,     // a read of the keyboard controller's data port
  Mouse,      // the mouse driver's position-and-buttons call
  KeyStatus,  // bioskey(1) or kbhit
  KeyRead,    // bioskey(0)
};

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The program is about to read one of its inputs.
  virtual void poll(PollKind kind) = 0;
  // The program waits about `ms` milliseconds.
  virtual void delay(unsigned ms) = 0;
  // The program ends with `status`; called once, just before the process exits.
  virtual void exiting(int status) = 0;
};

// Whether an event has changed the input since a kind of poll last looked:
// the rule by which a front end lets a poll wait. A poll with news returns
// at once, so an event that woke one poll is read by the others without
// delay; a poll without news may wait for the next event or frame.
class InputNews {
 public:
  bool fresh(PollKind kind) const { return seen_[slot(kind)] != machine().input_generation; }
  // The input as it is now counts as seen by `kind`.
  void take(PollKind kind) { seen_[slot(kind)] = machine().input_generation; }

 private:
  static std::size_t slot(PollKind kind) { return static_cast<std::size_t>(kind); }
  std::array<std::uint64_t, 4> seen_{~0ull, ~0ull, ~0ull, ~0ull};
};

// Installs the front end (null: a silent one whose delays return at once).
void set_frontend(Frontend* frontend);
Frontend& frontend();

}  // namespace pc
