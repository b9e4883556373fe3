/*
 * Translates both ways between key names and keystrokes, trying the keyboard table's names before
 * single characters when reading a name.
 */
#include "frontends/common/script_keys.h"

#include <cstdio>

#include "frontends/common/pc_keyboard_table.h"
#include "platform/code_page_437.h"

namespace frontends {

std::optional<pc::Keystroke> key_by_name(std::string_view name) {
  if (const PcKey* key = key_by_script_name(name)) {
    return pc::Keystroke{key->plain, key->make, false, false};
  }
  const pc::Utf8Char c = pc::read_utf8(name);
  // The size test refuses anything longer than one character, such as a misspelt key name.
  if (!c.ok || c.size != name.size() || c.ch == U' ') return std::nullopt;
  const std::uint8_t code = pc::cp437_code(c.ch);
  if (code == 0) return std::nullopt;
  return character_keystroke(code);
}

std::string key_word_name(std::uint16_t word) {
  const char c = static_cast<char>(word & 0xFF);
  if (c > 0x20 && c < 0x7F) {
    // The low byte alone does not settle the key, so the name must give the same whole word back;
    // otherwise the table and then hex are tried.
    if (const auto k = key_by_name(std::string_view(&c, 1)); k && k->word == word) {
      return std::string(1, c);
    }
  }
  for (const PcKey& key : pc_keys()) {
    if (!key.script_name.empty() && key.plain == word) return std::string(key.script_name);
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", word);
  return hex;
}

}  // namespace frontends
