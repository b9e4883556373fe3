// Typing for the user: text that a front end enters on the user's behalf
// (a file name, the clipboard) goes to the PC as the keys a user presses
// for it, one after the other, as fast as the BIOS key buffer takes them.
// A key is typed only when its key word can enter the buffer (interrupts
// on, a free slot) and would not wait in the input queue (behind the
// user's keys or a mouse change the program must see first); otherwise it
// waits for the next feed, so none is lost however long the text. What the
// user does while keys are still to be typed follows them, so that
// everything reaches the program in the order it came.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>
#include <variant>

#include "frontends/common/pc_keyboard_table.h"
#include "platform/input_queue.h"

namespace pc::keyboard {

// One press of a key: the key word that enters the BIOS buffer, the make
// code sent to port 60h, and whether Shift is held around it. A character
// that no key of the US layout types is entered with Alt held and its
// decimal code on the keypad (`alt_keypad`): its word is the code with
// scan code 0, and it has no make code of its own.
struct Keystroke {
  std::uint16_t word = 0;
  std::uint8_t make = 0;
  bool shift = false;
  bool alt_keypad = false;

  bool operator==(const Keystroke&) const = default;
};

// The keystroke that enters code page 437 code `code` (not 0).
Keystroke character_keystroke(std::uint8_t code);
// A press of `key` with nothing held (Enter, Tab).
Keystroke plain_keystroke(const PcKey& key);
// The keys pressed for Enter and Tab.
const PcKey& enter_key();
const PcKey& tab_key();

// Types `key` at once: its make code, its word, its break code (Shift
// around it; Alt and the keypad digits for an Alt-keypad character).
// True when its word entered the buffer (as key_down says).
bool tap(const Keystroke& key);

class KeyTypist {
 public:
  // Queues a keystroke, or code page 437 text (one keystroke per byte;
  // bytes 0 are skipped), behind what is still to be typed.
  void type(const Keystroke& key);
  void type_text(std::string_view cp437);

  // Queues an event of the user's (a key word, a move, a button) behind
  // what is still to be typed: it goes to the input queue once the keys
  // before it are typed.
  void follow(const InputEvent& event);

  // Types queued keys while the buffer takes them, and hands on the
  // user's events between them. Called on each poll. True when it typed any.
  bool feed();

  // True while keys or events wait.
  bool busy() const { return !queue_.empty(); }

 private:
  std::deque<std::variant<Keystroke, InputEvent>> queue_;
};

}  // namespace pc::keyboard
