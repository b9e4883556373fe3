/*
 * Translates between script names, characters of code page 437 and key words by way of the
 * keyboard table. Reading a name tries the table's names first and a single character second.
 * Writing a word goes the other way, and reads a one-character name back before trusting it.
 */
#include "frontends/common/script_keys.h"

#include <cstdio>

#include "frontends/common/pc_keyboard_table.h"
#include "platform/code_page_437.h"

namespace script {

namespace kb = pc::keyboard;

KeyStroke character_stroke(std::uint8_t code) {
  if (const auto typed = kb::key_typing(code)) {
    const kb::PcKey& key = *typed->key;
    return KeyStroke{typed->shift ? key.shift : key.plain, key.make, typed->shift, false};
  }
  return KeyStroke{code, 0, false, true};
}

std::optional<KeyStroke> key_by_name(std::string_view name) {
  if (const kb::PcKey* key = kb::key_by_script_name(name)) {
    return KeyStroke{key->plain, key->make, false, false};
  }
  const pc::Utf8Char c = pc::read_utf8(name);
  // The character must fill the whole name, so "ab" is refused rather than read as "a".
  if (!c.ok || c.size != name.size() || c.ch == U' ') return std::nullopt;
  const std::uint8_t code = pc::cp437_code(c.ch);
  if (code == 0) return std::nullopt;
  return character_stroke(code);
}

std::string key_word_name(std::uint16_t word) {
  const char c = static_cast<char>(word & 0xFF);
  if (c > 0x20 && c < 0x7F) {
    // The scan code must agree too: the character alone would replay as the word of the US
    // layout's own key for it.
    if (const auto k = key_by_name(std::string_view(&c, 1)); k && k->word == word) {
      return std::string(1, c);
    }
  }
  for (const kb::PcKey& key : kb::pc_keys()) {
    if (!key.script_name.empty() && key.plain == word) return std::string(key.script_name);
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", word);
  return hex;
}

}  // namespace script
