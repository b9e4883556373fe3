// The ordered input queue: how events that come at the host's pace reach
// the program so that it sees each state the user made.
//
// The window and the page get their events in bursts (everything that
// happened during one display frame at once), while the program reads its
// inputs one after the other. Put straight into the machine, a burst would
// be folded into its last state: a press read where the pointer went next,
// a pick lost. So these front ends queue their events here, and the queue
// applies each one as soon as the program may see it, and no sooner:
//
// - mouse: a move or a button change waits while the program has not read
//   the mouse since an earlier change it must see (a press, a release, a
//   move with a button held); so a press is read where it happened, a move
//   after a press or a release waits for it to be read, and every step of
//   a drag is read. Moves with no button held may pass unseen. Changes of
//   different buttons do not wait for each other.
// - keys: a key word enters the BIOS buffer as the keyboard interrupt puts
//   it there; it waits while the buffer is full, and is lost if it arrives
//   while interrupts are off. A keystroke typed for the user (a file name,
//   pasted text) is a whole key press, make code to break code; it waits
//   for room in the buffer and for interrupts instead of being lost, and
//   everything queued after it waits until it is typed, so that typed
//   text keeps its place among the user's keys, moves and buttons.
// - order between the two: a press, a release or a held move waits until
//   the keys typed before it have been taken from the BIOS buffer; a key
//   (a key word or a keystroke) waits while a mouse change before it is
//   still queued or unread, unless
//   the program is reading the keyboard without reading the mouse (two
//   keyboard polls with no mouse read between), as in a prompt.
// - port 60h: a make code shows at once; a break code that follows a make
//   code the program has not read yet waits until it has, so a quick tap is
//   never lost between two reads. A later make code replaces both.
//
// The machine's services report each read here (begin_read, finish_read),
// and the queue applies what it may whenever an event arrives and around
// every read. A watcher (the session recorder) is told of every read once
// the queue has applied what it may, before the value is taken.
#pragma once

#include <cstdint>

#include "platform/frontend.h"
#include "platform/key_arrival.h"
#include "platform/machine.h"

namespace pc {

struct InputEvent {
  enum class Kind : std::uint8_t { Move, Button, KeyWord, Keystroke };

  Kind kind = Kind::Move;
  int x = 0;  // Move: screen pixel, clamped to the screen
  int y = 0;
  MouseButton button = MouseButton::Left;  // Button
  bool down = false;
  // KeyWord: the word of a key the user pressed, whose make code has
  // reached port 60h (character code low, scan code high).
  std::uint16_t word = 0;
  Keystroke stroke;  // Keystroke: a key typed for the user

  static InputEvent move(int x, int y) {
    return {Kind::Move, x, y, MouseButton::Left, false, 0, {}};
  }
  static InputEvent button_change(MouseButton b, bool down) {
    return {Kind::Button, 0, 0, b, down, 0, {}};
  }
  static InputEvent key_word(std::uint16_t word) {
    return {Kind::KeyWord, 0, 0, MouseButton::Left, false, word, {}};
  }
  static InputEvent keystroke(const Keystroke& stroke) {
    return {Kind::Keystroke, 0, 0, MouseButton::Left, false, 0, stroke};
  }
};

// Queues an event of the window or the page; applied at once if nothing
// it must wait for is pending.
void queue_input(const InputEvent& event);

// Events still waiting to be applied.
std::size_t queued_input();

// Keys among them (key words and keystrokes) that have not entered the
// BIOS buffer yet.
std::size_t queued_keys();

// True while keystrokes typed for the user wait in the queue, or wait in
// the BIOS buffer for the program to take them.
bool typing();

// True when a read of `kind` would apply a queued event: a front end's
// poll then returns at once instead of waiting for news.
bool queued_input_ready(PollKind kind);

// --- The services' side ---------------------------------------------------

// Every read of the program's inputs begins here: counts it, lets the
// front end poll, applies what the queue may and tells the watcher.
void begin_read(PollKind kind);
// And ends here, once the value is taken: the read has seen what it saw
// (bioskey(0) after it has taken its key).
void finish_read(PollKind kind);

// Forgets every queued event and what the program has seen (reset_machine).
void reset_input_queue();

// Told of every read of the program's inputs.
class InputWatcher {
 public:
  virtual ~InputWatcher() = default;
  // The program reads `kind` now: the queue has applied what it may, and
  // the value is the machine's state as it is.
  virtual void reading(PollKind kind) = 0;
};

// Installs the watcher (null: none).
void set_input_watcher(InputWatcher* watcher);

}  // namespace pc
