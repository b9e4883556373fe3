// The steps of a session, and going back and forth between them (undo and
// redo) by running the program again from its start.
//
// The program is at rest when it starts a pass of its event loop with no
// button held and no key waiting that it has seen: no prompt or message is
// open then. A step is everything from one rest to the next that changes
// what the rest shows: display memory, the DAC, and the program's state
// that the front end can read (the canvas, the painting colour, the
// format). A click on nothing, a key the loop ignores or a move of the
// pointer is no step; a rest that moves of the pointer alone led to, with
// no button held, is known to be none without hashing what it shows.
//
// SessionSteps stands between the machine and the front end (it is the
// machine's front end, and hands every poll, delay and end on to the live
// one) and watches every read of the program's inputs. It keeps what the
// program saw (each change of port 60h, of the mouse, each key word, at
// the poll that saw it: 16 bytes each) and its file operations with the
// bytes it read (platform/file_journal.h). To go to another rest it leaves
// the running program (ProgramRestart, thrown out of a poll), puts the
// machine, the heap and the program's globals back as a process start
// leaves them, and runs the program again from its start on the inputs
// kept, up to that rest, with nothing presented and the files served from
// the journal; there the live front end takes over again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/program_watch.h"
#include "platform/file_journal.h"
#include "platform/frontend.h"
#include "platform/input_queue.h"

namespace frontends {

// Thrown out of a poll to leave the running program; run() catches it.
struct ProgramRestart {};

enum class Rewind : std::uint8_t { Undo, Redo };

class SessionSteps final : public pc::Frontend, public pc::InputWatcher {
 public:
  // The program: its entry, what a process start does to its globals (run
  // after the machine and the heap are reset), its state at a rest beyond
  // the machine's, mixed into a hash with its picture's (given: a large
  // picture is hashed once a rest), and a hash of its picture alone.
  struct Program {
    std::function<int()> main;
    std::function<void()> fresh_start;
    std::function<std::uint64_t(std::uint64_t seed, std::uint64_t canvas)> state_hash;
    std::function<std::uint64_t()> canvas_hash;
  };

  // A change the program saw, at the poll that saw it, in 8 bytes: the
  // polls since the input before it (since the machine's reset, for the
  // first), and what it saw.
  class SeenInput {
   public:
    // Wait: no input, only more polls before the next (a gap too long
    // for one).
    enum class Kind : std::uint8_t { Scan, Mouse, Key, Wait };
    static constexpr std::uint64_t kLongestGap = UINT32_MAX;

    static SeenInput scan(std::uint32_t gap, std::uint8_t byte) { return {gap, Kind::Scan, byte}; }
    // x2 as the driver reports it, 0-639; y 0-199; the three buttons.
    static SeenInput mouse(std::uint32_t gap, std::uint16_t buttons, int x2, int y) {
      return {gap, Kind::Mouse,
              (buttons & 7u) | (static_cast<std::uint32_t>(x2) & 0x3FFu) << 3 |
                  (static_cast<std::uint32_t>(y) & 0xFFu) << 13};
    }
    static SeenInput key(std::uint32_t gap, std::uint16_t word) { return {gap, Kind::Key, word}; }
    static SeenInput wait(std::uint32_t gap) { return {gap, Kind::Wait, 0}; }

    // As 8 bytes, and back (a session kept in a file).
    std::uint64_t raw() const { return static_cast<std::uint64_t>(data_) << 32 | gap_; }
    static SeenInput from_raw(std::uint64_t raw) {
      SeenInput in(static_cast<std::uint32_t>(raw), Kind::Scan, 0);
      in.data_ = static_cast<std::uint32_t>(raw >> 32);
      return in;
    }

    std::uint32_t gap() const { return gap_; }
    Kind kind() const { return static_cast<Kind>(data_ >> 30); }
    std::uint8_t byte() const { return static_cast<std::uint8_t>(data_); }
    std::uint16_t word() const { return static_cast<std::uint16_t>(data_); }
    std::uint16_t buttons() const { return static_cast<std::uint16_t>(data_ & 7u); }
    int x2() const { return static_cast<int>(data_ >> 3 & 0x3FFu); }
    int y() const { return static_cast<int>(data_ >> 13 & 0xFFu); }

   private:
    SeenInput(std::uint32_t gap, Kind kind, std::uint32_t data)
        : gap_(gap), data_(data | static_cast<std::uint32_t>(kind) << 30) {}
    std::uint32_t gap_;
    std::uint32_t data_;  // the kind in bits 30-31
  };
  static_assert(sizeof(SeenInput) == 8);

  struct Rest {
    std::uint64_t poll = 0;        // the read of port 60h that starts its pass
    std::uint64_t input_poll = 0;  // the poll of the last input before it
    std::uint32_t inputs = 0;      // inputs seen before it
    std::uint32_t files = 0;       // file operations made before it
    std::uint64_t state = 0;       // the hash of what it shows
    std::uint64_t canvas = 0;      // the hash of its picture
    bool unsaved = false;          // a step changed the picture since the last save or load
  };

  // Told of the session's present course as it changes, to keep it (on
  // disk, for recovery): what was added since it was last told, after a
  // cut of the course back to the counts given, if there was one.
  class Log {
   public:
    virtual ~Log() = default;
    virtual void cut(std::uint32_t rests, std::uint32_t inputs, std::uint32_t files) = 0;
    virtual void input(const SeenInput& input) = 0;
    virtual void file(const pc::FileOperation& op) = 0;
    virtual void content(std::uint32_t index, const std::string& bytes) = 0;
    virtual void rest(const Rest& rest) = 0;
  };

  // A session kept before, to go on from.
  struct Kept {
    std::deque<SeenInput> inputs;
    std::vector<pc::FileOperation> files;
    std::vector<std::string> contents;
    std::vector<Rest> rests;
  };

  SessionSteps(pc::Frontend& live, Program program);
  ~SessionSteps() override;
  SessionSteps(const SessionSteps&) = delete;
  SessionSteps& operator=(const SessionSteps&) = delete;

  // Runs the program until it ends, again from its start at every rewind;
  // its status.
  int run();

  // Asks to go back a step (Undo) or forward again (Redo). Carried out at
  // the first poll where it can be: at rest (back before the last step,
  // or forward one), or while a prompt or message waits for a key (back to
  // the rest before the command began); while a button is held it waits.
  // Nothing to undo or redo: the request lapses.
  void request(Rewind rewind);
  bool pending() const { return pending_; }

  // Keeps the session's course with `log` from now on (the whole of it
  // first); null: none.
  void set_log(Log* log);
  // Goes to the last rest of `kept` (whose first rest must be this
  // program's start) at the first poll where an undo could be carried
  // out, dropping the session so far.
  void restore(Kept kept);
  // Told when the kept session's replay went another way than it had
  // (its file changed, say): the program has started anew instead.
  std::function<void()> on_restore_failed;

  // Told of each read while the program runs live, and while it replays a
  // session restored, which takes the place of the one so far (the session
  // recorder, which then holds what the program read since its start).
  void set_watcher(pc::InputWatcher* watcher) { watcher_ = watcher; }
  // Told when the program starts again from its start on a session that
  // takes the place of the one so far: a session restored, or the program
  // started anew when its replay went another way. (A recording begins
  // again here.)
  std::function<void()> on_start_over;
  // Told when a rewind is carried out, before the program is left: the
  // poll it is carried out at.
  std::function<void(Rewind rewind, pc::PollKind kind)> on_rewind;
  // Told when the program goes on live again from the rest an undo or a
  // redo took it to (not after a restore, whose replay the watcher saw).
  std::function<void()> on_resume;
  // Told at every poll of a run again (an undo, a redo, a restore), where
  // nothing is presented and the live front end is not polled: a front end
  // whose host must get control back now and then (the page's browser)
  // hands it back here.
  std::function<void()> on_replay_poll;
  // Told when a rest that ends a step is reached, with its number.
  std::function<void(std::size_t rest)> on_step;
  // Told when the program ends (its main returns, or it ends the process)
  // with its status, outside any replay: true takes it back to its last
  // rest, as an undo in a prompt does, and it goes on from there.
  std::function<bool(int status)> on_end;

  // The picture is unsaved when a step changed it since the last save or
  // load that succeeded, or since the program started.
  bool unsaved() const { return unsaved_; }
  // The program saw new input in its event loop with no button held since
  // the last rest was looked at: its next pass may be a rest that ends a
  // step, and a front end that waits for news should let it get there.
  bool rest_due() const;

  // The rests of the session so far (the first: the first pass), the one
  // the program is at or past, and how many steps could be redone.
  const std::vector<Rest>& rests() const { return rests_; }
  std::size_t redoable() const { return future_.size(); }
  bool replaying() const { return replaying_; }
  std::size_t inputs_kept() const { return inputs_.size(); }
  // Bytes the session keeps besides the contents of the files read (the
  // inputs, the file operations, the rests and the steps to redo, as
  // allocated), and those contents, each kept once.
  std::size_t kept_bytes() const;
  std::size_t kept_file_bytes() const { return journal_.kept_bytes(); }
  std::size_t file_operations() const { return journal_.operations().size(); }
  const pc::FileJournal& files() const { return journal_; }

  void poll(pc::PollKind kind) override;
  void delay(unsigned ms) override;
  void exiting(int status) override;
  void reading(pc::PollKind kind) override;

 private:
  struct Segment {
    std::deque<SeenInput> inputs;
    std::vector<pc::FileOperation> files;
    Rest rest;
  };

  void start_again(bool anew = false);
  void replay(pc::PollKind kind);
  void go_live();
  void note_rest(pc::PollKind kind);
  // The inputs kept from `first` on are moves of the pointer with no button held.
  bool only_moves_since(std::size_t first) const;
  std::uint64_t state_now(std::uint64_t canvas) const;
  int seen_keys_waiting() const;
  void carry_out(pc::PollKind kind);
  void cut_to_last_rest();
  void note_files(std::uint64_t canvas);
  // The gap from the last input kept to one at `poll`, which is kept next
  // (with waits before it, should the gap be too long for one).
  std::uint32_t gap_to(std::uint64_t poll);
  bool ends_here(int status);
  void sync_log();
  void cut_noted();

  pc::Frontend& live_;
  Program program_;
  pc::InputWatcher* watcher_ = nullptr;
  pc::FileJournal journal_;
  ProgramWatch watch_;

  // Kept in a deque, which grows a block at a time.
  std::deque<SeenInput> inputs_;
  std::uint64_t input_poll_ = 0;  // the poll of the last of them
  std::vector<Rest> rests_;
  std::deque<Segment> future_;  // the steps that could be redone, the next first

  bool started_ = false;  // the first pass has come
  bool pending_ = false;
  Rewind requested_ = Rewind::Undo;
  bool at_rest_ = false;  // this poll starts a pass at rest
  std::size_t checked_inputs_ = 0;
  std::size_t checked_files_ = 0;
  // The picture's hash at the last rest looked at, and whether it is unsaved.
  std::uint64_t canvas_ = 0;
  bool unsaved_ = false;
  bool asked_end_ = false;  // on_end has been asked about this end

  Log* log_ = nullptr;
  // What the log has been told: the counts, and the lowest each came to
  // since (a cut it has yet to hear of).
  std::uint32_t logged_inputs_ = 0, logged_files_ = 0, logged_rests_ = 0, logged_contents_ = 0;
  std::uint32_t low_inputs_ = 0, low_files_ = 0, low_rests_ = 0;
  std::optional<Kept> to_restore_;
  bool restoring_ = false;  // replaying a session kept before

  bool replaying_ = false;
  std::size_t replayed_ = 0;         // inputs applied so far in a replay
  std::uint64_t replayed_poll_ = 0;  // the poll of the last of them

  // What the program saw last.
  std::uint8_t port_ = 0;
  std::int16_t x2_ = 0;
  std::uint8_t y_ = 0;
  std::uint16_t buttons_ = 0;
  std::uint64_t keys_counted_ = 0;  // of the machine's keys_entered
};

}  // namespace frontends
