/*
 * Compares the machine's state at each read of an input with what the last read of that kind
 * found, and writes the difference as script lines. reading() finds the change, point_for() and
 * wait_until() write the waits that lead to it, stamp_time() adds the clock, and line() formats
 * the text for the sink. Until the first read of port 60h sets the zero for polls and time, only
 * comment lines are written. Waits count from the point written last, so that point must move with
 * each wait written.
 */
#include "frontends/common/session_recorder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "frontends/common/script_keys.h"
#include "platform/machine.h"

namespace frontends {

namespace {

constexpr const char* kButtonNames[3] = {"left", "right", "middle"};

}  // namespace

SessionRecorder::SessionRecorder(Sink sink, std::string_view title,
                                 std::function<Clock::time_point()> now)
    : sink_(std::move(sink)), now_(std::move(now)), title_(title) {
  take_machine();
  heading();
}

void SessionRecorder::take_machine() {
  const pc::Machine& m = pc::machine();
  port_ = m.port60;
  x2_ = m.mouse_x2;
  y_ = m.mouse_y;
  buttons_ = m.buttons;
  keys_written_ = m.keys_entered;
}

void SessionRecorder::heading() {
  line("# %.*s", static_cast<int>(title_.size()), title_.data());
  line("# Replay it with: paint13-script FILE (it starts at the editor's first pass).");
}

// The restart must empty the recording before heading() writes through the same sink. Once
// stopped_ is set, line() drops everything that follows.
void SessionRecorder::begin_again() {
  if (stopped_) return;
  if (!restart_ || !restart_()) {
    stopped_ = true;
    return;
  }
  started_ = false;
  start_ = {};
  last_stamp_ = -1;
  written_poll_ = written_port_reads_ = pass_poll_ = pass_port_reads_ = 0;
  last_read_ = {};
  take_machine();
  heading();
}

void SessionRecorder::pass_begins(pc::PollKind kind) {
  if (kind != pc::PollKind::Port60) return;
  const pc::Machine& m = pc::machine();
  pass_poll_ = m.input_polls;
  pass_port_reads_ = m.port60_reads;
}

void SessionRecorder::reading(pc::PollKind kind) {
  const pc::Machine& m = pc::machine();
  if (!started_) {
    // The runner starts where the program first reads port 60h.
    if (kind != pc::PollKind::Port60) return;
    // The first pass is itself the written point, so a change found at this very read needs no
    // wait.
    started_ = true;
    start_ = now_();
    written_poll_ = m.input_polls;
    written_port_reads_ = m.port60_reads;
  }
  pass_begins(kind);
  const std::uint64_t poll = m.input_polls;
  switch (kind) {
    case pc::PollKind::Port60:
      if (m.port60 != port_) {
        point_for(kPort);
        line("scan 0x%02X", m.port60);
        port_ = m.port60;
      }
      // Set after point_for(), which needs the poll of the previous read.
      last_read_[kPort] = poll;
      break;

    case pc::PollKind::Mouse:
      if (m.mouse_x2 != x2_ || m.mouse_y != y_ || m.buttons != buttons_) {
        point_for(kMouse);
        if (m.mouse_x2 != x2_ || m.mouse_y != y_) line("move %d %d", m.mouse_x2 / 2, m.mouse_y);
        for (unsigned b = 0; b < 3; ++b) {
          const unsigned bit = 1u << b;
          if (((m.buttons ^ buttons_) & bit) == 0) continue;
          // Buttons going from 1 to 2 differ in bits 0 and 1: "release left", then "press right",
          // at one point.
          line("%s %s", (m.buttons & bit) != 0 ? "press" : "release", kButtonNames[b]);
        }
        x2_ = m.mouse_x2;
        y_ = m.mouse_y;
        buttons_ = m.buttons;
      }
      last_read_[kMouse] = poll;
      break;

    case pc::PollKind::KeyStatus:
    case pc::PollKind::KeyRead: {
      // The keys that entered since the last look are the newest in the
      // buffer (a key leaves it only by a read of the keyboard, or when the
      // program empties it, which takes the new ones too).
      const auto waiting = static_cast<std::uint64_t>(pc::keys_waiting());
      const std::uint64_t entered = m.keys_entered - keys_written_;
      const std::uint64_t fresh = std::min(entered, waiting);
      if (fresh > 0) {
        point_for(kKeys);
        const int span = pc::kKeyBufferEnd - pc::kKeyBufferStart;
        const std::uint16_t tail = pc::peekw(pc::kKeyTail);
        for (std::uint64_t i = fresh; i > 0; --i) {
          // The tail is the slot after the newest key, so the i-th newest lies 2 * i bytes back,
          // round the ring. Adding 2 * span keeps the dividend positive: with a span of 32, the
          // tail at the start and i = 1, (0 - 2 + 64) % 32 = 30, the last word.
          const int offset =
              pc::kKeyBufferStart +
              (tail - pc::kKeyBufferStart - 2 * static_cast<int>(i) + 2 * span) % span;
          const std::uint16_t word = pc::peekw(pc::kBdaBase + static_cast<std::uint32_t>(offset));
          line("keyword %s", key_word_name(word).c_str());
        }
      }
      keys_written_ = m.keys_entered;
      last_read_[kKeys] = poll;
      break;
    }
  }
}

void SessionRecorder::screenshot(pc::PollKind kind, const std::string& frame_file,
                                 const std::string& four_by_three_file) {
  if (!started_) return;
  pass_begins(kind);
  wait_until(pc::machine().input_polls);
  stamp_time();
  line("shot now %s", frame_file.c_str());
  line("shot now 4x3 %s", four_by_three_file.c_str());
}

void SessionRecorder::note(std::string_view text) {
  line("# %.*s", static_cast<int>(text.size()), text.data());
}

void SessionRecorder::line_now(pc::PollKind kind, std::string_view text) {
  if (!started_) return;
  pass_begins(kind);
  wait_until(pc::machine().input_polls);
  stamp_time();
  line("%.*s", static_cast<int>(text.size()), text.data());
}

void SessionRecorder::line_at_end(std::string_view text) {
  if (!started_) return;
  stamp_time();
  line("%.*s", static_cast<int>(text.size()), text.data());
}

// Writes nothing and leaves start_ alone, so the time stamps run on across the rewind.
void SessionRecorder::resume() {
  if (!started_) return;
  const pc::Machine& m = pc::machine();
  written_poll_ = m.input_polls;
  written_port_reads_ = m.port60_reads;
  pass_poll_ = m.input_polls;
  pass_port_reads_ = m.port60_reads;
  last_read_ = {};
  port_ = m.port60;
  x2_ = m.mouse_x2;
  y_ = m.mouse_y;
  buttons_ = m.buttons;
  keys_written_ = m.keys_entered;
}

// With the pass begun at poll 140 and the mouse last read at 142, a move found at 150 is written
// at 143; had that last read been at 130, at 140.
void SessionRecorder::point_for(Input input) {
  wait_until(std::max({written_poll_, pass_poll_, last_read_[input] + 1}));
  stamp_time();
}

void SessionRecorder::wait_until(std::uint64_t poll) {
  if (poll <= written_poll_) return;
  // Whole passes up to the start of this one: "passes N" ends at the read
  // of port 60h that finds N more reads made since it began. (From within
  // a pass, the next pass's start is N = 0, which passes cannot say.)
  if (pass_poll_ > written_poll_ && pass_port_reads_ > written_port_reads_) {
    // From poll 100 with 10 port reads to a pass at poll 140 with 14, this writes "passes 4"; a
    // target of 143 then adds "polls 3".
    line("passes %llu", static_cast<unsigned long long>(pass_port_reads_ - written_port_reads_));
    written_poll_ = pass_poll_;
    written_port_reads_ = pass_port_reads_;
  }
  if (poll > written_poll_) {
    line("polls %llu", static_cast<unsigned long long>(poll - written_poll_));
    // A point inside the pass comes after the pass's own read of port 60h, hence the one more.
    written_port_reads_ = poll == pass_poll_ ? pass_port_reads_ : pass_port_reads_ + 1;
    written_poll_ = poll;
  }
}

void SessionRecorder::stamp_time() {
  const long long ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now_() - start_).count();
  if (ms == last_stamp_) return;
  last_stamp_ = ms;
  line("# t=%lld", ms);
}

void SessionRecorder::line(const char* format, ...) {
  if (stopped_) return;
  char text[320];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text - 1, format, args);
  va_end(args);
  if (n < 0) return;
  // Text beyond 318 characters is cut, which leaves room for the newline.
  std::size_t length = std::min(static_cast<std::size_t>(n), sizeof text - 2);
  text[length++] = '\n';
  sink_(std::string_view(text, length));
}

}  // namespace frontends
