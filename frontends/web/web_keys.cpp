#include "frontends/web/web_keys.h"

#include "frontends/common/pc_keyboard_table.h"
#include "platform/code_page_437.h"

namespace pc::web {

namespace {

namespace kb = frontends;

std::uint16_t word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

// The one character `text` holds; 0 when it holds none, more than one, or
// a malformed sequence.
char32_t single_character(std::string_view text) {
  const Utf8Char c = read_utf8(text);
  return c.ok && c.size == text.size() ? c.ch : 0;
}

}  // namespace

std::uint8_t make_code(std::string_view code) {
  const kb::PcKey* k = kb::key_by_browser_code(code);
  return k != nullptr ? k->make : 0;
}

std::uint16_t key_word(std::string_view code, std::string_view key, unsigned mods) {
  const kb::Held held{(mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0, false};
  // A key without text carries the name that the browser gives the key of
  // that meaning on the US layout ("Enter", "Home", "F1", "CapsLock"),
  // whichever key it was: the keypad's 7 is "Home" while Num Lock is off.
  if (const kb::PcKey* named = kb::key_by_browser_code(key);
      named != nullptr &&
      (named->kind == kb::KeyKind::Command || named->kind == kb::KeyKind::Modifier)) {
    return kb::key_word(*named, held);
  }

  const std::uint8_t scan = make_code(code);
  const char32_t ch = single_character(key);
  if (ch == 0) return 0;  // a named key without a key word (Shift, a dead key...)
  // Ctrl+letter: the control character, with the scan code of the key
  // pressed. The letter is the one the layout puts on the key.
  if (held.ctrl && !held.alt) return scan != 0 ? kb::ctrl_letter_word(scan, ch) : 0;
  // Alt alone (and the Meta key) make shortcuts, not text; Ctrl+Alt is
  // AltGr on many layouts, and types its character.
  if ((held.alt && !held.ctrl) || (mods & kMeta) != 0) return 0;
  const std::uint8_t c = cp437_code(ch);
  return c != 0 ? word(scan, c) : 0;
}

}  // namespace pc::web
