#include "frontends/common/script_keys.h"

#include <array>
#include <cstdio>

namespace script {

namespace {

// The keys of the US layout that produce printable characters, by scan
// code: the character without Shift, then with Shift.
struct PrintableKey {
  std::uint8_t scan;
  char plain;
  char shifted;
};

constexpr std::array<PrintableKey, 47> kPrintableKeys = {{
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},
}};

struct NamedKey {
  std::string_view name;
  std::uint16_t word;
};

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", 0x1C0D}, {"Backspace", 0x0E08}, {"Tab", 0x0F09},  {"Esc", 0x011B},
    {"Space", 0x3920}, {"Up", 0x4800},        {"Down", 0x5000}, {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700},      {"End", 0x4F00},  {"PgUp", 0x4900},
    {"PgDn", 0x5100},  {"Ins", 0x5200},       {"Del", 0x5300},  {"F1", 0x3B00},
    {"F2", 0x3C00},    {"F3", 0x3D00},        {"F4", 0x3E00},   {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},        {"F8", 0x4200},   {"F9", 0x4300},
    {"F10", 0x4400},
}};

}  // namespace

std::optional<KeyStroke> key_for_char(char c) {
  for (const PrintableKey& k : kPrintableKeys) {
    if (c != k.plain && c != k.shifted) continue;
    const auto code = static_cast<std::uint8_t>(c);
    return KeyStroke{static_cast<std::uint16_t>(k.scan << 8 | code), k.scan, c == k.shifted};
  }
  return std::nullopt;
}

std::optional<KeyStroke> key_by_name(std::string_view name) {
  if (name.size() == 1) return key_for_char(name[0]);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) {
      return KeyStroke{k.word, static_cast<std::uint8_t>(k.word >> 8), false};
    }
  }
  return std::nullopt;
}

std::string key_word_name(std::uint16_t word) {
  const char c = static_cast<char>(word & 0xFF);
  if (c > 0x20 && c < 0x7F) {
    if (const auto k = key_for_char(c); k && k->word == word) return std::string(1, c);
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.word == word) return std::string(k.name);
  }
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", word);
  return hex;
}

}  // namespace script
