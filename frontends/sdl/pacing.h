// When the window presents its picture, and how long a poll that finds
// nothing new may sleep.
//
// The program polls its inputs without pause; the front end turns that
// into sleeping, and presenting follows what changed, not the clock:
//
// - A picture that changed only because the pointer moved waits for its
//   frame slot, a display frame after the last present, where a sleeping
//   program is woken to present it; but once half a frame has passed, it
//   goes out at the program's next poll, which an event wakes it for: a
//   stream of motion costs at most two presents a frame, and one that is
//   faster than two events a frame wakes the program for its events alone,
//   not for a timer as well.
// - A change that follows a key or a mouse button goes out as soon as the
//   program next waits, frame slot or not: by then it has done what the
//   input asked of it, and the user waits for exactly that.
// - A poll with nothing new sleeps until the next event, with no timeout,
//   unless something is due without one: a capped picture waiting for its
//   frame slot (sleep until the slot), or a delay that the program has
//   called since this kind of poll last looked (it is timing something, so
//   its next pass may differ with no input at all; sleep one display frame
//   at most, as a pass of its loop would take).
//
// Time comes in as arguments, so the rules can be followed step by step.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "platform/frontend.h"
#include "platform/machine.h"

namespace pc::window {

class Pacing {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Pacing(Clock::duration frame_interval = std::chrono::microseconds(16667))
      : frame_interval_(frame_interval) {}

  void set_frame_interval(Clock::duration interval) { frame_interval_ = interval; }

  // --- What happened ---
  // A key or a mouse button changed the machine's input.
  void key_or_button() { input_frame_ = true; }
  // The program called delay.
  void delayed() { ++delays_; }
  // The picture was presented at `at`.
  void presented(Clock::time_point at) {
    last_present_ = at;
    presented_once_ = true;
  }
  // A poll of `kind` has begun. True when the program has called delay
  // since the previous poll of that kind.
  bool polled(PollKind kind) {
    auto& seen = delays_seen_[static_cast<std::size_t>(kind)];
    const bool timed = seen != delays_;
    seen = delays_;
    return timed;
  }

  // --- Decisions ---
  enum class Present {
    Nothing,  // the window shows what it should
    Now,
    Later,  // at the next frame slot
  };
  // For a picture that does (`needed`) or does not need presenting.
  // `at_wait`: the program has read all there is and is about to sleep;
  // that ends the grace of a key or a button, whether or not it drew.
  Present present(bool needed, bool at_wait, Clock::time_point now) {
    const bool input_frame = input_frame_;
    if (at_wait) input_frame_ = false;
    if (!needed) return Present::Nothing;
    if (!presented_once_ || (at_wait && input_frame) ||
        now >= last_present_ + frame_interval_ / 2) {
      return Present::Now;
    }
    return Present::Later;
  }

  // When a poll with nothing new wakes up by itself, if at all.
  struct Sleep {
    bool until_event;              // no timeout: only an event ends it
    Clock::time_point deadline{};  // otherwise
  };
  // `picture_waiting`: a capped picture waits for its slot; `timed`: what
  // polled() said for this poll.
  Sleep poll_sleep(bool picture_waiting, bool timed, Clock::time_point now) const {
    if (picture_waiting) return {false, next_slot() > now ? next_slot() : now};
    if (timed) return {false, now + frame_interval_};
    return {true};
  }

  // The frame slot of a capped present that waits (what a poll that finds
  // nothing new sleeps until).
  Clock::time_point next_slot() const { return last_present_ + frame_interval_; }

 private:
  Clock::duration frame_interval_;
  Clock::time_point last_present_{};
  bool presented_once_ = false;
  bool input_frame_ = false;
  std::uint64_t delays_ = 0;
  std::array<std::uint64_t, 4> delays_seen_{};
};

// Whether the input has changed since a kind of poll last looked: an event
// (the machine's input generation), or a change that the program's own
// reads made: a key taken from the BIOS buffer (the next one is now first),
// or a button release or break code that was held back until the program
// read the press or the make code, and that its read has now let through.
class UnreadInput {
 public:
  bool fresh(PollKind kind) const { return news_.fresh(kind) || seen_[slot(kind)] != current(); }
  void take(PollKind kind) {
    news_.take(kind);
    seen_[slot(kind)] = current();
  }

 private:
  struct State {
    std::uint16_t buttons = 0;
    std::uint8_t port60 = 0;
    std::uint16_t key_head = 0;
    std::uint16_t key_tail = 0;
    bool operator==(const State&) const = default;
  };
  static State current() {
    const Machine& m = machine();
    return {m.buttons, m.port60, peekw(kKeyHead), peekw(kKeyTail)};
  }
  static std::size_t slot(PollKind kind) { return static_cast<std::size_t>(kind); }

  InputNews news_;
  std::array<State, 4> seen_{};
};

}  // namespace pc::window
