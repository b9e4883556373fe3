// The PC keyboard's keys, with their host identifiers, make codes, script
// names and key words.
#include "frontends/common/pc_keyboard_table.h"

#include <array>

namespace frontends {

namespace {

// Every lookup here is a linear scan of one constant table, so a host's identifier, a script name
// or a character code each lead to a row of the same kKeys. The key_by_ functions go from an
// identifier to a row. key_typing searches the key words themselves for a character, and
// character_keystroke turns its answer into a press. key_word starts from a row already found and
// picks one of its four words by what is held. Nothing here changes at run time, so calls may come
// in any order.
constexpr KeyKind kText = KeyKind::Text;
constexpr KeyKind kCommand = KeyKind::Command;
constexpr KeyKind kPad = KeyKind::Keypad;
constexpr KeyKind kModifier = KeyKind::Modifier;

// The enhanced keyboard's keys that send one make code (Print Screen and
// Pause, which send sequences, are not here), with the 102nd key of the
// international layouts. The words that the enhanced BIOS adds for the
// cursor block, Enter, Backspace, Esc and Tab with Ctrl or Alt, and for
// letters with Alt, are not given: those keys give the same word whatever
// is held, and Alt with a letter gives none.
constexpr PcKey kKeys[] = {
    // make, extended, kind, USB usage, second usage, browser code, script name,
    // plain, Shift, Ctrl, Alt
    {0x01, false, kCommand, 41, 0, "Escape", "Esc", 0x011B, kSame, kSame, kSame},
    {0x02, false, kText, 30, 0, "Digit1", "1", 0x0231, 0x0221, 0, 0},
    {0x03, false, kText, 31, 0, "Digit2", "2", 0x0332, 0x0340, 0, 0},
    {0x04, false, kText, 32, 0, "Digit3", "3", 0x0433, 0x0423, 0, 0},
    {0x05, false, kText, 33, 0, "Digit4", "4", 0x0534, 0x0524, 0, 0},
    {0x06, false, kText, 34, 0, "Digit5", "5", 0x0635, 0x0625, 0, 0},
    {0x07, false, kText, 35, 0, "Digit6", "6", 0x0736, 0x075E, 0, 0},
    {0x08, false, kText, 36, 0, "Digit7", "7", 0x0837, 0x0826, 0, 0},
    {0x09, false, kText, 37, 0, "Digit8", "8", 0x0938, 0x092A, 0, 0},
    {0x0A, false, kText, 38, 0, "Digit9", "9", 0x0A39, 0x0A28, 0, 0},
    {0x0B, false, kText, 39, 0, "Digit0", "0", 0x0B30, 0x0B29, 0, 0},
    {0x0C, false, kText, 45, 0, "Minus", "-", 0x0C2D, 0x0C5F, 0, 0},
    {0x0D, false, kText, 46, 0, "Equal", "=", 0x0D3D, 0x0D2B, 0, 0},
    {0x0E, false, kCommand, 42, 0, "Backspace", "Backspace", 0x0E08, kSame, kSame, kSame},
    {0x0F, false, kCommand, 43, 0, "Tab", "Tab", 0x0F09, 0x0F00, kSame, kSame},
    {0x10, false, kText, 20, 0, "KeyQ", "q", 0x1071, 0x1051, 0x1011, 0},
    {0x11, false, kText, 26, 0, "KeyW", "w", 0x1177, 0x1157, 0x1117, 0},
    {0x12, false, kText, 8, 0, "KeyE", "e", 0x1265, 0x1245, 0x1205, 0},
    {0x13, false, kText, 21, 0, "KeyR", "r", 0x1372, 0x1352, 0x1312, 0},
    {0x14, false, kText, 23, 0, "KeyT", "t", 0x1474, 0x1454, 0x1414, 0},
    {0x15, false, kText, 28, 0, "KeyY", "y", 0x1579, 0x1559, 0x1519, 0},
    {0x16, false, kText, 24, 0, "KeyU", "u", 0x1675, 0x1655, 0x1615, 0},
    {0x17, false, kText, 12, 0, "KeyI", "i", 0x1769, 0x1749, 0x1709, 0},
    {0x18, false, kText, 18, 0, "KeyO", "o", 0x186F, 0x184F, 0x180F, 0},
    {0x19, false, kText, 19, 0, "KeyP", "p", 0x1970, 0x1950, 0x1910, 0},
    {0x1A, false, kText, 47, 0, "BracketLeft", "[", 0x1A5B, 0x1A7B, 0, 0},
    {0x1B, false, kText, 48, 0, "BracketRight", "]", 0x1B5D, 0x1B7D, 0, 0},
    {0x1C, false, kCommand, 40, 0, "Enter", "Enter", 0x1C0D, kSame, kSame, kSame},
    {0x1C, true, kCommand, 88, 0, "NumpadEnter", "", 0x1C0D, kSame, kSame, kSame},
    {0x1D, false, kModifier, 224, 0, "ControlLeft", "", 0, 0, 0, 0},
    {0x1D, true, kModifier, 228, 0, "ControlRight", "", 0, 0, 0, 0},
    {0x1E, false, kText, 4, 0, "KeyA", "a", 0x1E61, 0x1E41, 0x1E01, 0},
    {0x1F, false, kText, 22, 0, "KeyS", "s", 0x1F73, 0x1F53, 0x1F13, 0},
    {0x20, false, kText, 7, 0, "KeyD", "d", 0x2064, 0x2044, 0x2004, 0},
    {0x21, false, kText, 9, 0, "KeyF", "f", 0x2166, 0x2146, 0x2106, 0},
    {0x22, false, kText, 10, 0, "KeyG", "g", 0x2267, 0x2247, 0x2207, 0},
    {0x23, false, kText, 11, 0, "KeyH", "h", 0x2368, 0x2348, 0x2308, 0},
    {0x24, false, kText, 13, 0, "KeyJ", "j", 0x246A, 0x244A, 0x240A, 0},
    {0x25, false, kText, 14, 0, "KeyK", "k", 0x256B, 0x254B, 0x250B, 0},
    {0x26, false, kText, 15, 0, "KeyL", "l", 0x266C, 0x264C, 0x260C, 0},
    {0x27, false, kText, 51, 0, "Semicolon", ";", 0x273B, 0x273A, 0, 0},
    {0x28, false, kText, 52, 0, "Quote", "'", 0x2827, 0x2822, 0, 0},
    {0x29, false, kText, 53, 0, "Backquote", "`", 0x2960, 0x297E, 0, 0},
    {0x2A, false, kModifier, 225, 0, "ShiftLeft", "", 0, 0, 0, 0},
    {0x2B, false, kText, 49, 50, "Backslash", "\\", 0x2B5C, 0x2B7C, 0, 0},
    {0x2C, false, kText, 29, 0, "KeyZ", "z", 0x2C7A, 0x2C5A, 0x2C1A, 0},
    {0x2D, false, kText, 27, 0, "KeyX", "x", 0x2D78, 0x2D58, 0x2D18, 0},
    {0x2E, false, kText, 6, 0, "KeyC", "c", 0x2E63, 0x2E43, 0x2E03, 0},
    {0x2F, false, kText, 25, 0, "KeyV", "v", 0x2F76, 0x2F56, 0x2F16, 0},
    {0x30, false, kText, 5, 0, "KeyB", "b", 0x3062, 0x3042, 0x3002, 0},
    {0x31, false, kText, 17, 0, "KeyN", "n", 0x316E, 0x314E, 0x310E, 0},
    {0x32, false, kText, 16, 0, "KeyM", "m", 0x326D, 0x324D, 0x320D, 0},
    {0x33, false, kText, 54, 0, "Comma", ",", 0x332C, 0x333C, 0, 0},
    {0x34, false, kText, 55, 0, "Period", ".", 0x342E, 0x343E, 0, 0},
    {0x35, false, kText, 56, 0, "Slash", "/", 0x352F, 0x353F, 0, 0},
    {0x35, true, kText, 84, 0, "NumpadDivide", "", 0x352F, kSame, 0, 0},
    {0x36, false, kModifier, 229, 0, "ShiftRight", "", 0, 0, 0, 0},
    {0x37, false, kText, 85, 0, "NumpadMultiply", "", 0x372A, kSame, 0, 0},
    {0x38, false, kModifier, 226, 0, "AltLeft", "", 0, 0, 0, 0},
    {0x38, true, kModifier, 230, 0, "AltRight", "", 0, 0, 0, 0},
    {0x39, false, kText, 44, 0, "Space", "Space", 0x3920, kSame, 0, 0},
    {0x3A, false, kModifier, 57, 0, "CapsLock", "", 0, 0, 0, 0},
    {0x3B, false, kCommand, 58, 0, "F1", "F1", 0x3B00, 0x5400, 0x5E00, 0x6800},
    {0x3C, false, kCommand, 59, 0, "F2", "F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D, false, kCommand, 60, 0, "F3", "F3", 0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E, false, kCommand, 61, 0, "F4", "F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F, false, kCommand, 62, 0, "F5", "F5", 0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x40, false, kCommand, 63, 0, "F6", "F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {0x41, false, kCommand, 64, 0, "F7", "F7", 0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x42, false, kCommand, 65, 0, "F8", "F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x43, false, kCommand, 66, 0, "F9", "F9", 0x4300, 0x5C00, 0x6600, 0x7000},
    {0x44, false, kCommand, 67, 0, "F10", "F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {0x45, false, kModifier, 83, 0, "NumLock", "", 0, 0, 0, 0},
    {0x46, false, kModifier, 71, 0, "ScrollLock", "", 0, 0, 0, 0},
    {0x47, false, kPad, 95, 0, "Numpad7", "", 0x4700, 0x4737, kSame, kSame},
    {0x47, true, kCommand, 74, 0, "Home", "Home", 0x4700, kSame, kSame, kSame},
    {0x48, false, kPad, 96, 0, "Numpad8", "", 0x4800, 0x4838, kSame, kSame},
    {0x48, true, kCommand, 82, 0, "ArrowUp", "Up", 0x4800, kSame, kSame, kSame},
    {0x49, false, kPad, 97, 0, "Numpad9", "", 0x4900, 0x4939, kSame, kSame},
    {0x49, true, kCommand, 75, 0, "PageUp", "PgUp", 0x4900, kSame, kSame, kSame},
    {0x4A, false, kText, 86, 0, "NumpadSubtract", "", 0x4A2D, kSame, 0, 0},
    {0x4B, false, kPad, 92, 0, "Numpad4", "", 0x4B00, 0x4B34, kSame, kSame},
    {0x4B, true, kCommand, 80, 0, "ArrowLeft", "Left", 0x4B00, kSame, kSame, kSame},
    {0x4C, false, kPad, 93, 0, "Numpad5", "", 0, 0x4C35, kSame, kSame},
    {0x4D, false, kPad, 94, 0, "Numpad6", "", 0x4D00, 0x4D36, kSame, kSame},
    {0x4D, true, kCommand, 79, 0, "ArrowRight", "Right", 0x4D00, kSame, kSame, kSame},
    {0x4E, false, kText, 87, 0, "NumpadAdd", "", 0x4E2B, kSame, 0, 0},
    {0x4F, false, kPad, 89, 0, "Numpad1", "", 0x4F00, 0x4F31, kSame, kSame},
    {0x4F, true, kCommand, 77, 0, "End", "End", 0x4F00, kSame, kSame, kSame},
    {0x50, false, kPad, 90, 0, "Numpad2", "", 0x5000, 0x5032, kSame, kSame},
    {0x50, true, kCommand, 81, 0, "ArrowDown", "Down", 0x5000, kSame, kSame, kSame},
    {0x51, false, kPad, 91, 0, "Numpad3", "", 0x5100, 0x5133, kSame, kSame},
    {0x51, true, kCommand, 78, 0, "PageDown", "PgDn", 0x5100, kSame, kSame, kSame},
    {0x52, false, kPad, 98, 0, "Numpad0", "", 0x5200, 0x5230, kSame, kSame},
    {0x52, true, kCommand, 73, 0, "Insert", "Ins", 0x5200, kSame, kSame, kSame},
    {0x53, false, kPad, 99, 0, "NumpadDecimal", "", 0x5300, 0x532E, kSame, kSame},
    {0x53, true, kCommand, 76, 0, "Delete", "Del", 0x5300, kSame, kSame, kSame},
    {0x56, false, kText, 100, 0, "IntlBackslash", "", 0, 0, 0, 0},
    {0x57, false, kCommand, 68, 0, "F11", "", 0x8500, 0x8700, 0x8900, 0x8B00},
    {0x58, false, kCommand, 69, 0, "F12", "", 0x8600, 0x8800, 0x8A00, 0x8C00},
};

}  // namespace

// A view of the table itself, not a copy. Keys that share a make code stand together with the
// plain one first, as with 47h for Numpad7 and then Home, so a search by make code has to look at
// `extended` as well.
std::span<const PcKey> pc_keys() { return kKeys; }

const PcKey* key_by_usb_usage(std::uint16_t usage) {
  // 0 fills the second usage of every row but Backslash, so without this test usage 0 would find
  // the first row, Esc.
  if (usage == 0) return nullptr;
  for (const PcKey& key : kKeys) {
    // Backslash is the row with two usages: 49 and 50 both lead to it.
    if (key.usb_usage == usage || key.usb_usage_2 == usage) return &key;
  }
  return nullptr;
}

const PcKey* key_by_browser_code(std::string_view code) {
  // Every row has a browser code, so this matters only for a row added without one, which an empty
  // code would otherwise match.
  if (code.empty()) return nullptr;
  for (const PcKey& key : kKeys) {
    if (key.browser_code == code) return &key;
  }
  return nullptr;
}

const PcKey* key_by_script_name(std::string_view name) {
  // Keys without a script name hold an empty one, so an empty name would otherwise return the
  // first of them, NumpadEnter.
  if (name.empty()) return nullptr;
  for (const PcKey& key : kKeys) {
    // The match is exact, case included: "q" finds the Q key while "Q" finds nothing.
    if (key.script_name == name) return &key;
  }
  return nullptr;
}

std::optional<TypedBy> key_typing(std::uint8_t code) {
  // A low byte of 0 marks a key word without a character, such as 3B00h for F1, so no key counts
  // as typing it.
  if (code == 0) return std::nullopt;
  for (const PcKey& key : kKeys) {
    // The keys with a script name are the US layout's main block.
    if (key.kind != KeyKind::Text || key.script_name.empty()) continue;
    // The first row that matches wins, and its plain word is tried before its Shift word. For 41h
    // ("A") the A key's plain word 1E61h ends in 61h and fails, then its Shift word 1E41h matches,
    // giving that key with Shift.
    if ((key.plain & 0xFF) == code) return TypedBy{&key, false};
    // kSame has to be ruled out first: its low byte is FFh, so code FFh would otherwise seem to be
    // typed by Shift and Space.
    if (key.shift != kSame && (key.shift & 0xFF) == code) return TypedBy{&key, true};
  }
  return std::nullopt;
}

pc::Keystroke character_keystroke(std::uint8_t code) {
  if (const auto typed = key_typing(code)) {
    // The word comes from the column that matched, so it is never kSame. Code 21h ("!") gives word
    // 0221h, make code 02h and Shift.
    const PcKey& key = *typed->key;
    return pc::Keystroke{typed->shift ? key.shift : key.plain, key.make, typed->shift, false};
  }
  // Reached by every code from 80h up, and by control codes such as 0Dh, since Enter is not a Text
  // key. The word is the bare code with scan code 0: E9h gives 00E9h.
  return pc::Keystroke{code, 0, false, true};
}

pc::Keystroke plain_keystroke(std::string_view script_name) {
  const PcKey& key = *key_by_script_name(script_name);  // only for names the table holds
  // With nothing held the plain column is the answer, so key_word is not needed: "Enter" gives
  // word 1C0Dh with make code 1Ch.
  return pc::Keystroke{key.plain, key.make, false, false};
}

std::uint16_t key_word(const PcKey& key, Held held) {
  // Decided before Alt and Ctrl are looked at. Numpad7 gives 4737h ("7") with Num Lock alone, and
  // 4700h, the same word as Home, with both Num Lock and Shift or with neither. Numpad5 has no
  // cursor word, so there it gives 0.
  if (key.kind == KeyKind::Keypad) return held.shift != held.num_lock ? key.shift : key.plain;
  // Only kSame passes on to the next column; 0 is a final answer. Alt with Q gives 0 even while
  // Ctrl or Shift is held too.
  if (held.alt && key.alt != kSame) return key.alt;
  // Ctrl goes before Shift: both held with Q give 1011h, not 1051h. With Tab the Ctrl column is
  // kSame, so the same two give Shift's 0F00h.
  if (held.ctrl && key.ctrl != kSame) return key.ctrl;
  if (held.shift && key.shift != kSame) return key.shift;
  // No row has kSame in its plain column, so the marker never reaches the caller. Modifier keys
  // have 0 in all four columns and give no word.
  return key.plain;
}

std::uint16_t ctrl_letter_word(std::uint8_t make, char32_t letter) {
  // Without this test the mask below would turn other characters into control codes too: "1" (31h)
  // would become 11h, the code of Ctrl with Q.
  const bool is_letter = (letter >= U'a' && letter <= U'z') || (letter >= U'A' && letter <= U'Z');
  if (!is_letter) return 0;
  // The low five bits are the same in both cases: 61h and 41h both give 01h. With make code 1Eh
  // that is 1E01h, the table's own Ctrl word for A; on a layout that has A on make code 10h it is
  // 1001h.
  return static_cast<std::uint16_t>(make << 8 | (letter & 0x1F));
}

bool carries_text(std::uint16_t word) {
  const unsigned code = word & 0xFFu;
  // 7Fh and the codes below 20h are left out, so Enter's 1C0Dh and cursor words such as 4700h are
  // not text, while 4737h is. The mask above already keeps the code at FFh or less.
  return (code >= 0x20 && code < 0x7F) || code >= 0x80;
}

}  // namespace frontends
