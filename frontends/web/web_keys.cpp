#include "frontends/web/web_keys.h"

#include <cstddef>

namespace pc::web {

namespace {

struct MakeCode {
  std::string_view code;
  std::uint8_t make;
};

constexpr MakeCode kMakeCodes[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"NumpadEnter", 0x1C},
    {"ControlLeft", 0x1D},
    {"ControlRight", 0x1D},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"NumpadDivide", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"AltRight", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Home", 0x47},
    {"Numpad8", 0x48},
    {"ArrowUp", 0x48},
    {"Numpad9", 0x49},
    {"PageUp", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"ArrowLeft", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"ArrowRight", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"End", 0x4F},
    {"Numpad2", 0x50},
    {"ArrowDown", 0x50},
    {"Numpad3", 0x51},
    {"PageDown", 0x51},
    {"Numpad0", 0x52},
    {"Insert", 0x52},
    {"NumpadDecimal", 0x53},
    {"Delete", 0x53},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
};

// The cursor block's key names and the scan codes of their key words; the
// keypad's keys carry these names too while Num Lock is off.
constexpr MakeCode kCursorKeys[] = {
    {"Home", 0x47},       {"ArrowUp", 0x48}, {"PageUp", 0x49},    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D}, {"End", 0x4F},     {"ArrowDown", 0x50}, {"PageDown", 0x51},
    {"Insert", 0x52},     {"Delete", 0x53},
};

std::uint16_t word(std::uint8_t scan, std::uint8_t ch) {
  return static_cast<std::uint16_t>((scan << 8) | ch);
}

// F1-F10 (n 1-10) and F11-F12 (n 11-12, the enhanced keyboard's), with
// the scan codes the BIOS gives them shifted, with Ctrl and with Alt.
std::uint16_t function_key_word(int n, unsigned mods) {
  if (n >= 11) {
    const int base = (mods & kAlt) ? 0x8B : (mods & kCtrl) ? 0x89 : (mods & kShift) ? 0x87 : 0x85;
    return word(static_cast<std::uint8_t>(base + n - 11), 0);
  }
  const int base = (mods & kAlt) ? 0x68 : (mods & kCtrl) ? 0x5E : (mods & kShift) ? 0x54 : 0x3B;
  return word(static_cast<std::uint8_t>(base + n - 1), 0);
}

// "F1" to "F12" as 1 to 12; 0 for any other name.
int function_key_number(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
  }
  return n >= 1 && n <= 12 && key[1] != '0' ? n : 0;
}

// The one Unicode character `text` holds in UTF-8; 0 when it holds none,
// more than one, or a malformed sequence.
char32_t single_character(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    length = 1;
    ch = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() != length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (c & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  return ch >= kLeast[length] ? ch : 0;
}

}  // namespace

std::uint8_t make_code(std::string_view code) {
  for (const MakeCode& m : kMakeCodes) {
    if (m.code == code) return m.make;
  }
  return 0;
}

std::uint16_t key_word(std::string_view code, std::string_view key, unsigned mods) {
  if (key == "Enter") return word(0x1C, 0x0D);
  if (key == "Backspace") return word(0x0E, 0x08);
  if (key == "Tab") return (mods & kShift) ? word(0x0F, 0x00) : word(0x0F, 0x09);
  if (key == "Escape") return word(0x01, 0x1B);
  for (const MakeCode& m : kCursorKeys) {
    if (m.code == key) return word(m.make, 0);
  }
  if (const int n = function_key_number(key); n != 0) return function_key_word(n, mods);

  const std::uint8_t scan = make_code(code);
  const char32_t ch = single_character(key);
  if (ch == 0) return 0;  // a named key without a key word (Shift, a dead key...)
  const bool ctrl = (mods & kCtrl) != 0;
  const bool alt = (mods & kAlt) != 0;
  // Ctrl+letter: the control character, with the scan code of the key
  // pressed. The letter is the one the layout puts on the key.
  if (ctrl && !alt) {
    if (scan == 0) return 0;
    if (ch >= 'a' && ch <= 'z') return word(scan, static_cast<std::uint8_t>(ch - 'a' + 1));
    if (ch >= 'A' && ch <= 'Z') return word(scan, static_cast<std::uint8_t>(ch - 'A' + 1));
    return 0;
  }
  // Alt alone (and the Meta key) make shortcuts, not text; Ctrl+Alt is
  // AltGr on many layouts, and types its character.
  if ((alt && !ctrl) || (mods & kMeta) != 0) return 0;
  const std::uint8_t c = cp437_code(ch);
  return c != 0 ? word(scan, c) : 0;
}

}  // namespace pc::web
