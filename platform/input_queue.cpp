// The ordered input queue, the break code that waits at port 60h, and the
// bookkeeping of the program's reads.
#include "platform/input_queue.h"

#include <algorithm>
#include <deque>

#include "platform/key_arrival.h"

namespace pc {

namespace {

// More than any user makes; past it new events are dropped.
constexpr std::size_t kMaxQueued = 1 << 16;
constexpr int kKeyBufferSlots = (kKeyBufferEnd - kKeyBufferStart) / 2 - 1;  // 15

struct Entry {
  InputEvent event;
  std::uint64_t seq = 0;  // arrival order
};

struct BufferedKey {
  std::uint64_t seq = 0;      // its arrival order
  std::uint64_t entered = 0;  // its number among all the keys that entered
  bool typed = false;         // a keystroke typed for the user
};

struct QueueState {
  std::deque<Entry> entries;
  std::uint64_t next_seq = 1;

  // Port 60h: the last make code not read yet, and a break code waiting for it.
  bool make_unread = false;
  bool break_waiting = false;
  std::uint8_t break_code = 0;

  // Mouse changes applied and not read yet that the program must see.
  std::uint16_t buttons_unseen = 0;
  bool held_move_unseen = false;
  // The pointer and the buttons once every queued mouse event is applied.
  std::size_t queued_mouse = 0;
  int tail_x = 0;
  int tail_y = 0;
  std::uint16_t tail_buttons = 0;

  // Keys the queue put into the BIOS buffer that may still be there.
  std::deque<BufferedKey> keys_in_buffer;
  std::size_t queued_keystrokes = 0;
  // Keyboard polls since the program last read the mouse.
  int keyboard_polls = 0;
};

QueueState state;
InputWatcher* watcher = nullptr;

bool is_keyboard_read(PollKind kind) {
  return kind == PollKind::KeyStatus || kind == PollKind::KeyRead;
}

std::uint16_t bit_of(MouseButton b) {
  return static_cast<std::uint16_t>(1u << static_cast<unsigned>(b));
}

bool mouse_change_unseen() { return state.buttons_unseen != 0 || state.held_move_unseen; }

// Forgets the keys that the program has taken from the BIOS buffer.
void forget_taken_keys() {
  const Machine& m = machine();
  const std::uint64_t taken_up_to = m.keys_entered - static_cast<std::uint64_t>(keys_waiting());
  while (!state.keys_in_buffer.empty() && state.keys_in_buffer.front().entered <= taken_up_to) {
    state.keys_in_buffer.pop_front();
  }
}

// True while a key that came before `seq` is still in the BIOS buffer.
bool earlier_key_in_buffer(std::uint64_t seq) {
  forget_taken_keys();
  return !state.keys_in_buffer.empty() && state.keys_in_buffer.front().seq < seq;
}

bool is_key(const InputEvent& e) {
  return e.kind == InputEvent::Kind::KeyWord || e.kind == InputEvent::Kind::Keystroke;
}

enum class Verdict { Wait, Apply, Drop };

// What happens to `e` now, given whether an earlier mouse event or an
// earlier key still waits in the queue.
Verdict judge(const Entry& e, bool mouse_waiting, bool key_waiting, int keyboard_polls) {
  const Machine& m = machine();
  switch (e.event.kind) {
    case InputEvent::Kind::Move: {
      if (mouse_waiting || mouse_change_unseen()) return Verdict::Wait;
      const bool held = m.buttons != 0;
      if (held && (key_waiting || earlier_key_in_buffer(e.seq))) return Verdict::Wait;
      return Verdict::Apply;
    }
    case InputEvent::Kind::Button: {
      const std::uint16_t bit = bit_of(e.event.button);
      if (mouse_waiting || (state.buttons_unseen & bit) != 0 || state.held_move_unseen) {
        return Verdict::Wait;
      }
      if (key_waiting || earlier_key_in_buffer(e.seq)) return Verdict::Wait;
      const bool is_down = (m.buttons & bit) != 0;
      return is_down == e.event.down ? Verdict::Drop : Verdict::Apply;
    }
    case InputEvent::Kind::KeyWord:
    case InputEvent::Kind::Keystroke: {
      if (key_waiting) return Verdict::Wait;
      // The keyboard interrupt does not run: key_word_arrives loses the
      // user's key, as the PC does; a typed key waits for it.
      if (!m.interrupts_enabled) {
        return e.event.kind == InputEvent::Kind::KeyWord ? Verdict::Apply : Verdict::Wait;
      }
      if ((mouse_waiting || mouse_change_unseen()) && keyboard_polls < 2) return Verdict::Wait;
      if (keys_waiting() >= kKeyBufferSlots) return Verdict::Wait;
      return Verdict::Apply;
    }
  }
  return Verdict::Wait;
}

void apply(const Entry& e) {
  Machine& m = machine();
  switch (e.event.kind) {
    case InputEvent::Kind::Move:
      if (m.buttons != 0) state.held_move_unseen = true;
      mouse_move(e.event.x, e.event.y);
      break;
    case InputEvent::Kind::Button:
      state.buttons_unseen |= bit_of(e.event.button);
      mouse_button(e.event.button, e.event.down);
      break;
    case InputEvent::Kind::KeyWord:
      if (key_word_arrives(e.event.word)) {
        state.keys_in_buffer.push_back({e.seq, m.keys_entered, false});
      }
      break;
    case InputEvent::Kind::Keystroke:
      --state.queued_keystrokes;
      if (tap(e.event.stroke)) state.keys_in_buffer.push_back({e.seq, m.keys_entered, true});
      break;
  }
}

// Goes through the queue in order, applying (or, with `commit` false, only
// finding) what may be applied now. True when something was or would be.
bool walk(bool commit, int keyboard_polls) {
  bool any = false;
  bool mouse_waiting = false;
  bool key_waiting = false;
  for (auto it = state.entries.begin(); it != state.entries.end();) {
    const bool is_mouse = !is_key(it->event);
    const Verdict v = judge(*it, mouse_waiting, key_waiting, keyboard_polls);
    if (v == Verdict::Wait) {
      // Nothing passes a key typed for the user.
      if (it->event.kind == InputEvent::Kind::Keystroke) break;
      (is_mouse ? mouse_waiting : key_waiting) = true;
      ++it;
      continue;
    }
    any = true;
    if (!commit) return true;
    if (v == Verdict::Apply) apply(*it);
    if (is_mouse) --state.queued_mouse;
    it = state.entries.erase(it);
  }
  return any;
}

void apply_queued() {
  if (state.entries.empty()) return;
  while (walk(true, state.keyboard_polls)) {
  }
}

}  // namespace

void queue_input(const InputEvent& event) {
  Machine& m = machine();
  ++m.input_generation;
  if (state.entries.size() >= kMaxQueued) return;
  if (state.queued_mouse == 0) {
    state.tail_x = m.mouse_x2 / 2;
    state.tail_y = m.mouse_y;
    state.tail_buttons = m.buttons;
  }
  Entry e{event, state.next_seq++};
  switch (event.kind) {
    case InputEvent::Kind::Move: {
      e.event.x = std::clamp(event.x, 0, static_cast<int>(kScreenWidth) - 1);
      e.event.y = std::clamp(event.y, 0, static_cast<int>(kScreenHeight) - 1);
      if (e.event.x == state.tail_x && e.event.y == state.tail_y) return;
      state.tail_x = e.event.x;
      state.tail_y = e.event.y;
      // A move with no button held may take the place of one still queued.
      if (state.tail_buttons == 0 && !state.entries.empty() &&
          state.entries.back().event.kind == InputEvent::Kind::Move) {
        state.entries.back().event.x = e.event.x;
        state.entries.back().event.y = e.event.y;
        apply_queued();
        return;
      }
      ++state.queued_mouse;
      break;
    }
    case InputEvent::Kind::Button: {
      const std::uint16_t bit = bit_of(event.button);
      if (((state.tail_buttons & bit) != 0) == event.down) return;  // changes nothing
      state.tail_buttons = static_cast<std::uint16_t>(event.down ? state.tail_buttons | bit
                                                                 : state.tail_buttons & ~bit);
      ++state.queued_mouse;
      break;
    }
    case InputEvent::Kind::KeyWord:
      break;
    case InputEvent::Kind::Keystroke:
      ++state.queued_keystrokes;
      break;
  }
  state.entries.push_back(e);
  apply_queued();
}

std::size_t queued_input() { return state.entries.size(); }

std::size_t queued_keys() { return state.entries.size() - state.queued_mouse; }

bool typing() {
  if (state.queued_keystrokes > 0) return true;
  forget_taken_keys();
  return std::any_of(state.keys_in_buffer.begin(), state.keys_in_buffer.end(),
                     [](const BufferedKey& k) { return k.typed; });
}

bool queued_input_ready(PollKind kind) {
  if (state.entries.empty()) return false;
  return walk(false, state.keyboard_polls + (is_keyboard_read(kind) ? 1 : 0));
}

void scan_code(std::uint8_t code) {
  Machine& m = machine();
  ++m.input_generation;
  const bool is_break = (code & 0x80) != 0;
  if (is_break && state.make_unread) {
    state.break_waiting = true;
    state.break_code = code;
    return;
  }
  m.port60 = code;
  state.make_unread = !is_break;
  state.break_waiting = false;
}

void begin_read(PollKind kind) {
  ++machine().input_polls;
  frontend().poll(kind);
  if (is_keyboard_read(kind)) ++state.keyboard_polls;
  apply_queued();
  if (watcher != nullptr) watcher->reading(kind);
}

void finish_read(PollKind kind) {
  Machine& m = machine();
  switch (kind) {
    case PollKind::Port60:
      ++m.port60_reads;
      state.make_unread = false;
      if (state.break_waiting) {
        state.break_waiting = false;
        m.port60 = state.break_code;
        ++m.input_generation;
      }
      break;
    case PollKind::Mouse:
      ++m.mouse_reads;
      state.buttons_unseen = 0;
      state.held_move_unseen = false;
      state.keyboard_polls = 0;
      apply_queued();
      break;
    case PollKind::KeyRead:
      apply_queued();  // room in the buffer, a key taken
      break;
    case PollKind::KeyStatus:
      break;
  }
}

void reset_input_queue() { state = QueueState{}; }

void set_input_watcher(InputWatcher* w) { watcher = w; }

}  // namespace pc
