// The rests and steps of a session, the inputs and files kept for them, and
// the runs of the program again from its start that undo and redo are.
#include "frontends/common/session_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/heap.h"
#include "platform/machine.h"

namespace frontends {

namespace {

std::uint64_t mix(std::uint64_t seed, std::uint64_t value) {
  return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

template <typename Bytes>
std::uint64_t hash_bytes(const Bytes& bytes) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

[[noreturn]] void replay_fault(const char* what) { throw pc::ReplayDiverged{what}; }

}  // namespace

SessionSteps::SessionSteps(pc::Frontend& live, Program program)
    : live_(live), program_(std::move(program)) {
  pc::set_file_journal(&journal_);
  pc::set_input_watcher(this);
}

SessionSteps::~SessionSteps() {
  pc::set_file_journal(nullptr);
  pc::set_input_watcher(nullptr);
}

int SessionSteps::run() {
  bool first = true;
  bool anew = false;
  for (;;) {
    if (!first) start_again(anew);
    first = false;
    anew = false;
    try {
      const int status = program_.main();
      if (replaying_) replay_fault("the program ended");
      if (!ends_here(status)) return status;
    } catch (const ProgramRestart&) {
      // Left at a poll to be run again from its start.
    } catch (const pc::ReplayDiverged& diverged) {
      // The program is determined by its inputs and files: a run of its
      // own session that goes another way is a fault. A session kept
      // before (of another version, or changed on disk) may: the program
      // starts anew instead.
      if (!restoring_) {
        std::fprintf(stderr, "paint13: the program went another way than before (%s)\n",
                     diverged.what);
        std::abort();
      }
      anew = true;
      if (on_restore_failed) on_restore_failed();
    }
  }
}

bool SessionSteps::ends_here(int status) {
  // Asked once an end: the process's end that follows the return from
  // main is the same end.
  if (replaying_ || asked_end_ || !started_) return false;
  asked_end_ = true;
  if (!on_end || !on_end(status)) return false;
  asked_end_ = false;
  // The way back from the end is itself the undo asked for, if one waits.
  pending_ = false;
  to_restore_.reset();
  cut_to_last_rest();
  return true;
}

void SessionSteps::start_again(bool anew) {
  const bool over = anew || restoring_;
  if (anew) {
    inputs_.clear();
    input_poll_ = 0;
    journal_.restore({}, {});
    rests_.clear();
    future_.clear();
    started_ = false;
    restoring_ = false;
    pending_ = false;
    checked_inputs_ = checked_files_ = 0;
    low_inputs_ = low_files_ = low_rests_ = 0;
    logged_contents_ = 0;
  }
  pc::reset_machine();
  pc::heap_release_all();
  if (program_.fresh_start) program_.fresh_start();
  journal_.serve_from_start();
  watch_ = ProgramWatch{};
  port_ = 0;
  x2_ = 0;
  y_ = 0;
  buttons_ = 0;
  keys_counted_ = 0;
  at_rest_ = false;
  replaying_ = !anew;
  replayed_ = 0;
  replayed_poll_ = 0;
  if (anew) journal_.keep();
  if (over && on_start_over) on_start_over();
}

namespace {

// A deque's blocks of 512 bytes, and its map of them.
template <typename T>
std::size_t deque_bytes(const std::deque<T>& d) {
  constexpr std::size_t kBlock = 512;
  const std::size_t blocks = (d.size() * sizeof(T) + kBlock - 1) / kBlock + 1;
  return blocks * (kBlock + sizeof(void*));
}

}  // namespace

std::size_t SessionSteps::kept_bytes() const {
  std::size_t bytes = deque_bytes(inputs_) +
                      journal_.operations().capacity() * sizeof(pc::FileOperation) +
                      rests_.capacity() * sizeof(Rest);
  for (const Segment& s : future_) {
    bytes += sizeof s + deque_bytes(s.inputs) + s.files.capacity() * sizeof(pc::FileOperation);
  }
  return bytes;
}

std::uint32_t SessionSteps::gap_to(std::uint64_t poll) {
  if (poll < input_poll_) replay_fault("an input before the last one kept");
  std::uint64_t gap = poll - input_poll_;
  for (; gap > SeenInput::kLongestGap; gap -= SeenInput::kLongestGap) {
    inputs_.push_back(SeenInput::wait(static_cast<std::uint32_t>(SeenInput::kLongestGap)));
  }
  input_poll_ = poll;
  return static_cast<std::uint32_t>(gap);
}

bool SessionSteps::rest_due() const {
  return !replaying_ && buttons_ == 0 && !watch_.waits_for_key() &&
         (inputs_.size() != checked_inputs_ || journal_.operations().size() != checked_files_);
}

void SessionSteps::set_log(Log* log) {
  log_ = log;
  logged_inputs_ = logged_files_ = logged_rests_ = logged_contents_ = 0;
  low_inputs_ = low_files_ = low_rests_ = 0;
}

void SessionSteps::restore(Kept kept) {
  if (kept.rests.empty()) return;
  to_restore_ = std::move(kept);
  pending_ = true;
}

void SessionSteps::cut_noted() {
  low_inputs_ = std::min(low_inputs_, static_cast<std::uint32_t>(inputs_.size()));
  low_files_ = std::min(low_files_, static_cast<std::uint32_t>(journal_.operations().size()));
  low_rests_ = std::min(low_rests_, static_cast<std::uint32_t>(rests_.size()));
}

void SessionSteps::sync_log() {
  if (log_ == nullptr || replaying_) return;
  if (low_inputs_ < logged_inputs_ || low_files_ < logged_files_ || low_rests_ < logged_rests_) {
    log_->cut(low_rests_, low_inputs_, low_files_);
    logged_inputs_ = low_inputs_;
    logged_files_ = low_files_;
    logged_rests_ = low_rests_;
  }
  const std::vector<std::string>& contents = journal_.contents();
  for (; logged_contents_ < contents.size(); ++logged_contents_) {
    log_->content(logged_contents_, contents[logged_contents_]);
  }
  for (; logged_inputs_ < inputs_.size(); ++logged_inputs_) log_->input(inputs_[logged_inputs_]);
  const std::vector<pc::FileOperation>& ops = journal_.operations();
  for (; logged_files_ < ops.size(); ++logged_files_) log_->file(ops[logged_files_]);
  for (; logged_rests_ < rests_.size(); ++logged_rests_) log_->rest(rests_[logged_rests_]);
  low_inputs_ = logged_inputs_;
  low_files_ = logged_files_;
  low_rests_ = logged_rests_;
}

void SessionSteps::request(Rewind rewind) {
  pending_ = true;
  requested_ = rewind;
}

void SessionSteps::poll(pc::PollKind kind) {
  watch_.saw(kind);
  if (replaying_) {
    if (on_replay_poll) on_replay_poll();
    replay(kind);
    if (replaying_) return;
  }
  at_rest_ = false;
  if (kind == pc::PollKind::Port60) note_rest(kind);
  sync_log();
  live_.poll(kind);
  carry_out(kind);
}

void SessionSteps::delay(unsigned ms) {
  if (!replaying_) live_.delay(ms);
}

void SessionSteps::exiting(int status) {
  if (replaying_) return;
  // The program ends the process itself (a canvas too big for memory):
  // back to its last rest if the front end asks.
  if (ends_here(status)) throw ProgramRestart{};
  sync_log();
  live_.exiting(status);
}

void SessionSteps::replay(pc::PollKind kind) {
  pc::Machine& m = pc::machine();
  const std::uint64_t poll = m.input_polls;
  const Rest& target = rests_.back();
  if (kind == pc::PollKind::Port60 && poll == target.poll) {
    if (replayed_ != inputs_.size()) replay_fault("inputs left over");
    go_live();
    return;
  }
  if (poll > target.poll) replay_fault("past its rest");
  for (; replayed_ < inputs_.size(); ++replayed_) {
    const SeenInput& in = inputs_[replayed_];
    const std::uint64_t at = replayed_poll_ + in.gap();
    if (at > poll) break;
    if (in.kind() != SeenInput::Kind::Wait && at != poll) replay_fault("an input not read");
    replayed_poll_ = at;
    switch (in.kind()) {
      case SeenInput::Kind::Scan:
        pc::scan_code(in.byte());
        port_ = in.byte();
        break;
      case SeenInput::Kind::Mouse:
        pc::mouse_move(in.x2() / 2, in.y());
        for (unsigned b = 0; b < 3; ++b) {
          const unsigned bit = 1u << b;
          if (((m.buttons ^ in.buttons()) & bit) == 0) continue;
          pc::mouse_button(static_cast<pc::MouseButton>(b), (in.buttons() & bit) != 0);
        }
        x2_ = static_cast<std::int16_t>(in.x2());
        y_ = static_cast<std::uint8_t>(in.y());
        buttons_ = in.buttons();
        break;
      case SeenInput::Kind::Key:
        if (!pc::push_key(in.word())) replay_fault("a key with no room");
        keys_counted_ = m.keys_entered;
        break;
      case SeenInput::Kind::Wait:
        break;
    }
  }
}

void SessionSteps::go_live() {
  const bool restored = restoring_;
  replaying_ = false;
  restoring_ = false;
  canvas_ = rests_.back().canvas;
  unsaved_ = rests_.back().unsaved;
  if (journal_.served() != journal_.operations().size()) replay_fault("files left over");
  journal_.keep();
  checked_inputs_ = inputs_.size();
  checked_files_ = journal_.operations().size();
  if (on_resume && !restored) on_resume();
}

int SessionSteps::seen_keys_waiting() const {
  const int waiting = pc::keys_waiting();
  const std::uint64_t unseen = pc::machine().keys_entered - keys_counted_;
  return waiting -
         static_cast<int>(std::min<std::uint64_t>(unseen, static_cast<std::uint64_t>(waiting)));
}

std::uint64_t SessionSteps::state_now(std::uint64_t canvas) const {
  const pc::Machine& m = pc::machine();
  std::uint64_t state = hash_bytes(m.vram);
  state = mix(state, hash_bytes(m.dac));
  state = mix(state, static_cast<std::uint64_t>(m.mode));
  if (program_.state_hash) state = program_.state_hash(state, canvas);
  return state;
}

void SessionSteps::note_rest(pc::PollKind /*kind*/) {
  at_rest_ = buttons_ == 0 && seen_keys_waiting() == 0;
  const std::size_t files = journal_.operations().size();
  Rest here{pc::machine().input_polls, input_poll_, static_cast<std::uint32_t>(inputs_.size()),
            static_cast<std::uint32_t>(files)};
  if (!started_) {
    started_ = true;
    checked_inputs_ = here.inputs;
    checked_files_ = files;
    canvas_ = program_.canvas_hash ? program_.canvas_hash() : 0;
    unsaved_ = false;
    here.state = state_now(canvas_);
    here.canvas = canvas_;
    here.unsaved = unsaved_;
    rests_.push_back(here);
    if (on_step) on_step(0);
    return;
  }
  if (!at_rest_ || (here.inputs == checked_inputs_ && files == checked_files_)) return;
  // A pass that the pointer's moves alone led to, with no button held and
  // no file touched, shows what the rest before it showed (the event loop
  // acts on a button or a key, never on where the pointer is): nothing to
  // hash.
  const bool moves_only = files == checked_files_ && only_moves_since(checked_inputs_);
  checked_inputs_ = here.inputs;
  if (moves_only) return;
  const std::uint64_t canvas = program_.canvas_hash ? program_.canvas_hash() : 0;
  note_files(canvas);
  const std::uint64_t state = state_now(canvas);
  if (state == rests_.back().state) return;
  future_.clear();
  here.state = state;
  here.canvas = canvas_;
  here.unsaved = unsaved_;
  rests_.push_back(here);
  if (on_step) on_step(rests_.size() - 1);
}

bool SessionSteps::only_moves_since(std::size_t first) const {
  for (auto it = inputs_.begin() + static_cast<std::ptrdiff_t>(first); it != inputs_.end(); ++it) {
    const SeenInput::Kind kind = it->kind();
    if (kind == SeenInput::Kind::Wait) continue;
    if (kind != SeenInput::Kind::Mouse || it->buttons() != 0) return false;
  }
  return true;
}

void SessionSteps::note_files(std::uint64_t canvas) {
  // Since the last rest looked at: a write that succeeded saved the
  // picture as it is now; a file opened for reading that was followed by
  // another picture was a load that succeeded (a load that fails leaves
  // the picture as it was); any other change of the picture leaves it
  // unsaved.
  const std::vector<pc::FileOperation>& ops = journal_.operations();
  bool wrote = false;
  bool opened = false;
  for (std::size_t i = checked_files_; i < ops.size(); ++i) {
    if (ops[i].kind == pc::FileOperation::Kind::Write && ops[i].result == 1) wrote = true;
    if (ops[i].kind == pc::FileOperation::Kind::Open && ops[i].result == 1) opened = true;
  }
  checked_files_ = ops.size();
  const bool changed = canvas != canvas_;
  if (wrote || (opened && changed)) {
    unsaved_ = false;
  } else if (changed) {
    unsaved_ = true;
  }
  canvas_ = canvas;
}

void SessionSteps::cut_to_last_rest() {
  inputs_.erase(inputs_.begin() + static_cast<std::ptrdiff_t>(rests_.back().inputs), inputs_.end());
  input_poll_ = rests_.back().input_poll;
  journal_.operations().resize(rests_.back().files);
  canvas_ = rests_.back().canvas;
  unsaved_ = rests_.back().unsaved;
  cut_noted();
}

void SessionSteps::carry_out(pc::PollKind kind) {
  if (!pending_) return;
  const bool at_rest = kind == pc::PollKind::Port60 && at_rest_;
  if (!at_rest && !watch_.waits_for_key()) return;
  pending_ = false;
  if (to_restore_) {
    // The session so far goes; the kept one's course is the present.
    Kept kept = std::move(*to_restore_);
    to_restore_.reset();
    restoring_ = true;
    inputs_ = std::move(kept.inputs);
    journal_.restore(std::move(kept.files), std::move(kept.contents));
    rests_ = std::move(kept.rests);
    future_.clear();
    input_poll_ = rests_.back().input_poll;
    low_inputs_ = low_files_ = low_rests_ = 0;
    logged_contents_ = 0;
    canvas_ = rests_.back().canvas;
    unsaved_ = rests_.back().unsaved;
    throw ProgramRestart{};
  }
  std::vector<pc::FileOperation>& files = journal_.operations();
  if (requested_ == Rewind::Undo) {
    if (at_rest) {
      // Back before the last step, which can then be redone.
      if (rests_.size() < 2) return;
      cut_to_last_rest();
      const Rest& from = rests_[rests_.size() - 2];
      Segment step{{inputs_.begin() + static_cast<std::ptrdiff_t>(from.inputs), inputs_.end()},
                   {files.begin() + static_cast<std::ptrdiff_t>(from.files), files.end()},
                   rests_.back()};
      inputs_.erase(inputs_.begin() + static_cast<std::ptrdiff_t>(from.inputs), inputs_.end());
      input_poll_ = from.input_poll;
      files.resize(from.files);
      rests_.pop_back();
      cut_noted();
      future_.push_front(std::move(step));
    } else {
      // Back to the rest before the command began.
      cut_to_last_rest();
    }
  } else {
    if (future_.empty()) return;
    cut_to_last_rest();
    Segment step = std::move(future_.front());
    future_.pop_front();
    inputs_.insert(inputs_.end(), step.inputs.begin(), step.inputs.end());
    input_poll_ = step.rest.input_poll;
    files.insert(files.end(), step.files.begin(), step.files.end());
    rests_.push_back(step.rest);
  }
  if (on_rewind) on_rewind(requested_, kind);
  throw ProgramRestart{};
}

void SessionSteps::reading(pc::PollKind kind) {
  if (replaying_) {
    if (restoring_ && watcher_ != nullptr) watcher_->reading(kind);
    return;
  }
  const pc::Machine& m = pc::machine();
  const std::uint64_t poll = m.input_polls;
  switch (kind) {
    case pc::PollKind::Port60:
      if (m.port60 != port_) {
        port_ = m.port60;
        inputs_.push_back(SeenInput::scan(gap_to(poll), port_));
      }
      break;
    case pc::PollKind::Mouse:
      if (m.mouse_x2 != x2_ || m.mouse_y != y_ || m.buttons != buttons_) {
        x2_ = static_cast<std::int16_t>(m.mouse_x2);
        y_ = static_cast<std::uint8_t>(m.mouse_y);
        buttons_ = m.buttons;
        inputs_.push_back(SeenInput::mouse(gap_to(poll), buttons_, x2_, y_));
      }
      break;
    case pc::PollKind::KeyStatus:
    case pc::PollKind::KeyRead: {
      // The keys that entered since the last look are the newest in the
      // buffer, oldest first.
      const auto waiting = static_cast<std::uint64_t>(pc::keys_waiting());
      const std::uint64_t fresh = std::min(m.keys_entered - keys_counted_, waiting);
      const int span = pc::kKeyBufferEnd - pc::kKeyBufferStart;
      const std::uint16_t tail = pc::peekw(pc::kKeyTail);
      for (std::uint64_t i = fresh; i > 0; --i) {
        const int offset = pc::kKeyBufferStart +
                           (tail - pc::kKeyBufferStart - 2 * static_cast<int>(i) + 2 * span) % span;
        const std::uint16_t word = pc::peekw(pc::kBdaBase + static_cast<std::uint32_t>(offset));
        inputs_.push_back(SeenInput::key(gap_to(poll), word));
      }
      keys_counted_ = m.keys_entered;
      break;
    }
  }
  if (watcher_ != nullptr) watcher_->reading(kind);
}

}  // namespace frontends
