// Records a session as a script in paint13-script's language, line by
// line as the program sees each input, so that the runner replays it
// exactly: the same reads with the same values, hence the same screens and
// the same files, whatever the speed of either machine.
//
// It watches every read of the program's inputs (pc::InputWatcher) and
// writes what each read finds changed since the same kind of read last
// looked: the byte at port 60h (scan), the mouse (move, press, release),
// the key words that entered the BIOS buffer (keyword). Each change is
// written at a point the runner can wait for, counted in the program's
// reads from the one before: passes (reads of port 60h) up to the start of
// a pass, then polls (reads of any kind) within it. A change goes at the
// earliest point after the program last read that input, so in the event
// loop every change falls at the start of a pass; in a prompt, which reads
// only the keyboard, keys fall on the exact poll. Between them, "# t=MS"
// comment lines carry the wall-clock time since the first pass, which the
// runner's movie follows.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/input_queue.h"

namespace frontends {

class SessionRecorder final : public pc::InputWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  // Takes one line, ending in '\n'.
  using Sink = std::function<void(std::string_view line)>;

  // `title` goes into the first comment line.
  SessionRecorder(
      Sink sink, std::string_view title,
      std::function<Clock::time_point()> now = [] { return Clock::now(); });

  void reading(pc::PollKind kind) override;

  // A screenshot taken at the poll of `kind` the program is in now, as
  // these two files (a replay writes them at the same point).
  void screenshot(pc::PollKind kind, const std::string& frame_file,
                  const std::string& four_by_three_file);

  // A comment line.
  void note(std::string_view text);

  // A line (a command such as "undo", or a comment) at the poll of `kind`
  // the program is in now, after the waits that lead there.
  void line_now(pc::PollKind kind, std::string_view text);
  // A line (a command such as "undo") once the program has ended, with no
  // wait before it: a replay runs it as the program ends.
  void line_at_end(std::string_view text);
  // The program goes on from a rest it was taken back or forward to: what
  // it read before is what the machine holds now, and the reads from here
  // on are counted from this poll.
  void resume();

  // Empties what has been written, for a recording that begins again.
  // False when it cannot be done (the lines went into a pipe): the sink
  // has then stopped taking lines, and said why.
  using Restart = std::function<bool()>;
  void set_restart(Restart restart) { restart_ = std::move(restart); }
  // The program starts again from its start, on a session that takes the
  // place of the one so far (a session kept before, restored): the
  // recording begins again, as if the process had just started, so that
  // it replays what the program does from here. Without a restart, or
  // when it fails, nothing more is written.
  void begin_again();

 private:
  enum Input { kPort, kMouse, kKeys, kInputs };

  void pass_begins(pc::PollKind kind);
  // Moves the written point to the earliest poll after the last read of
  // `input` (and not before what was written last), and stamps the time.
  void point_for(Input input);
  void wait_until(std::uint64_t poll);
  void stamp_time();
  void line(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // What the reads are compared with first: the machine as it is now.
  void take_machine();
  void heading();

  Sink sink_;
  std::function<Clock::time_point()> now_;
  std::string title_;
  Restart restart_;
  bool stopped_ = false;  // begin_again could not empty the recording
  bool started_ = false;
  Clock::time_point start_{};
  long long last_stamp_ = -1;

  // The point written last, and the pass the program is in: their polls
  // and the reads of port 60h made before each.
  std::uint64_t written_poll_ = 0;
  std::uint64_t written_port_reads_ = 0;
  std::uint64_t pass_poll_ = 0;
  std::uint64_t pass_port_reads_ = 0;
  // The poll of each input's last read (0: none yet).
  std::array<std::uint64_t, kInputs> last_read_{};

  // What the reads last found.
  std::uint8_t port_ = 0;
  int x2_ = 0;
  int y_ = 0;
  std::uint16_t buttons_ = 0;
  std::uint64_t keys_written_ = 0;  // of the machine's keys_entered
};

}  // namespace frontends
