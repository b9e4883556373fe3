// Keys typed on the user's behalf, at the pace of the BIOS key buffer.
#include "frontends/common/key_typist.h"

#include "platform/input_queue.h"
#include "platform/key_arrival.h"

namespace pc::keyboard {

namespace {

const PcKey& named_key(std::string_view script_name) {
  return *key_by_script_name(script_name);  // only for names the table holds
}

}  // namespace

Keystroke character_keystroke(std::uint8_t code) {
  if (const auto typed = key_typing(code)) {
    const PcKey& key = *typed->key;
    return Keystroke{typed->shift ? key.shift : key.plain, key.make, typed->shift, false};
  }
  return Keystroke{code, 0, false, true};
}

Keystroke plain_keystroke(const PcKey& key) { return Keystroke{key.plain, key.make, false, false}; }

const PcKey& enter_key() { return named_key("Enter"); }

const PcKey& tab_key() { return named_key("Tab"); }

bool tap(const Keystroke& key) {
  if (key.alt_keypad) {
    // The BIOS enters the character as Alt goes up.
    const std::uint8_t alt = left_alt_key().make;
    const unsigned code = key.word & 0xFFu;
    pc::key_down(alt, 0);
    for (const unsigned digit : {code / 100, code / 10 % 10, code % 10}) {
      const std::uint8_t pad = keypad_digit_key(static_cast<int>(digit)).make;
      pc::key_down(pad, 0);
      pc::key_up(pad);
    }
    pc::key_up(alt);
    return pc::key_word_arrives(key.word);
  }
  // Shift goes up before the key, so that the port is left holding the
  // key's own break code.
  const std::uint8_t shift = left_shift_key().make;
  if (key.shift) pc::key_down(shift, 0);
  const bool entered = pc::key_down(key.make, key.word);
  if (key.shift) pc::key_up(shift);
  pc::key_up(key.make);
  return entered;
}

void KeyTypist::type(const Keystroke& key) { queue_.push_back(key); }

void KeyTypist::type_text(std::string_view cp437) {
  for (const char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code != 0) type(character_keystroke(code));
  }
}

void KeyTypist::follow(const InputEvent& event) { queue_.push_back(event); }

bool KeyTypist::feed() {
  bool typed = false;
  while (!queue_.empty()) {
    if (const auto* event = std::get_if<InputEvent>(&queue_.front())) {
      pc::queue_input(*event);
      queue_.pop_front();
      continue;
    }
    // What came before, still in the input queue, goes first.
    if (pc::key_word_waits() || !pc::key_word_fits()) break;
    if (pc::keyboard::tap(std::get<Keystroke>(queue_.front()))) pc::key_entered_elsewhere();
    queue_.pop_front();
    typed = true;
  }
  return typed;
}

}  // namespace pc::keyboard
