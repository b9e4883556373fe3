// The keyboard table that every front end maps its host's keys onto:
// each key once, its identifiers leading back to it, and its key words as
// the PC's keyboard and BIOS give them.
#include "frontends/common/pc_keyboard_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace frontends {
namespace {

TEST(PcKeyboardTable, HoldsEachMakeCodeOnceForEachKey) {
  // The pair is needed because a grey key shares its make code with another key: Enter and the
  // keypad's Enter are both 1Ch, told apart only by the extended flag.
  std::set<std::pair<int, bool>> seen;
  for (const PcKey& key : pc_keys()) {
    EXPECT_NE(key.make, 0) << key.browser_code;
    // The keyboard sends a key's release as its make code with bit 7 set, so a table entry with
    // that bit could not be told from a release.
    EXPECT_EQ(key.make & 0x80, 0) << key.browser_code << ": a make code has no break bit";
    EXPECT_TRUE(seen.insert({key.make, key.extended}).second)
        << key.browser_code << ": make code " << int{key.make} << " twice";
  }
}

TEST(PcKeyboardTable, HasEveryKeyOfTheEnhancedKeyboard) {
  // The 83 keys of the first PC keyboard send 01h-53h; the enhanced
  // keyboard adds the 102nd key (56h), F11 and F12 (57h, 58h), and its
  // grey keys send the codes of their keypad twins after E0h.
  std::set<std::pair<int, bool>> want;
  // 53h is 83, so the loop gives one code for each of the 83 keys. With the three added codes and
  // the 14 extended ones the set holds 100 keys.
  for (int make = 0x01; make <= 0x53; ++make) want.insert({make, false});
  for (const int make : {0x56, 0x57, 0x58}) want.insert({make, false});
  for (const int make :
       {0x1C, 0x1D, 0x35, 0x38, 0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53}) {
    want.insert({make, true});
  }
  std::set<std::pair<int, bool>> have;
  for (const PcKey& key : pc_keys()) have.insert({key.make, key.extended});
  // Comparing whole sets finds a missing key as well as a surplus one. A duplicate would vanish in
  // the set, which is why the test above looks for those.
  EXPECT_EQ(have, want);
}

TEST(PcKeyboardTable, EveryIdentifierLeadsBackToItsKey) {
  std::set<std::string_view> script_names;
  for (const PcKey& key : pc_keys()) {
    SCOPED_TRACE(std::string(key.browser_code));
    // Addresses are compared, so a lookup has to return the table's own entry and not an equal
    // copy.
    EXPECT_EQ(key_by_usb_usage(key.usb_usage), &key);
    // A second usage of 0 means that the key has just one. Backslash is a key with two: usages 31h
    // and 32h both lead to it in the cases below.
    if (key.usb_usage_2 != 0) {
      EXPECT_EQ(key_by_usb_usage(key.usb_usage_2), &key);
    }
    EXPECT_EQ(key_by_browser_code(key.browser_code), &key);
    // Keys that a script can't name still have their other identifiers checked first.
    if (key.script_name.empty()) continue;
    EXPECT_EQ(key_by_script_name(key.script_name), &key);
    script_names.insert(key.script_name);
  }
  // An entry without a second usage holds 0, and one without a script name holds an empty text. A
  // lookup that simply compared fields would return such an entry here instead of null.
  EXPECT_EQ(key_by_usb_usage(0), nullptr);
  EXPECT_EQ(key_by_browser_code(""), nullptr);
  EXPECT_EQ(key_by_browser_code("MetaLeft"), nullptr);
  EXPECT_EQ(key_by_script_name(""), nullptr);
  // The script language names the main block's characters by themselves
  // and these keys by word.
  for (const char* name :
       {"Enter", "Backspace", "Tab",  "Esc",  "Space", "Up",  "Down", "Left", "Right",
        "Home",  "End",       "PgUp", "PgDn", "Ins",   "Del", "F1",   "F2",   "F3",
        "F4",    "F5",        "F6",   "F7",   "F8",    "F9",  "F10"}) {
    // erase gives 1 only if the name was there, and it takes the name out, so that just the
    // character keys are left for the next loop.
    EXPECT_EQ(script_names.erase(name), 1u) << name;
  }
  for (const std::string_view name : script_names) {
    // This guards name[0] below, and fails for any word name that is not in the list above.
    ASSERT_EQ(name.size(), 1u) << name;
    // A character key is named by what it types without Shift, which is the low byte of its plain
    // word: "a" for 1E61h.
    EXPECT_EQ(key_by_script_name(name)->plain & 0xFF, static_cast<unsigned char>(name[0]));
  }
  // These are 26 letters, 10 digits and 11 punctuation keys. Space is not among them, since it is
  // named by a word.
  EXPECT_EQ(script_names.size(), 47u) << "the US layout's 47 character keys";
}

// A key's identifiers and what it gives plain, with Shift, with Ctrl and
// with Alt (Num Lock off). Words left out are not checked: there the keys
// keep what the front ends have always given rather than the enhanced
// BIOS's extra words.
struct KeyCase {
  // It becomes part of the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  const char* browser_code;
  std::uint16_t usb_usage;
  std::uint8_t make;
  bool extended;
  // An empty optional leaves the word unchecked, while 0 is a real expectation: the key gives no
  // word with that modifier, as Ctrl with Digit1.
  std::optional<std::uint16_t> plain, shift, ctrl, alt;
};

// Shown by name in test names and messages.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PcKeyWords : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyWords, AreThePcsOwn) {
  const KeyCase& c = GetParam();
  const PcKey* key = key_by_browser_code(c.browser_code);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key_by_usb_usage(c.usb_usage), key) << "the USB usage names the same key";
  EXPECT_EQ(key->make, c.make);
  EXPECT_EQ(key->extended, c.extended);
  // The order must match the names in held below, which label a failure. Each column holds down
  // one modifier at most; combinations have their own tests further down.
  const std::pair<std::optional<std::uint16_t>, Held> columns[] = {
      {c.plain, Held{}},
      {c.shift, Held{.shift = true}},
      {c.ctrl, Held{.ctrl = true}},
      {c.alt, Held{.alt = true}},
  };
  const char* const held[] = {"plain", "Shift", "Ctrl", "Alt"};
  for (int i = 0; i < 4; ++i) {
    if (!columns[i].first) continue;
    EXPECT_EQ(key_word(*key, columns[i].second), *columns[i].first) << held[i];
  }
}

// Short for a word that is not checked, to keep the table below readable. It is not the same as 0.
constexpr std::nullopt_t kAny = std::nullopt;

// Make codes and key words of the IBM PC's keyboard and BIOS (INT 16h,
// function 00h); USB usages of the HID usage tables' keyboard page.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyWords,
    ::testing::Values(
        KeyCase{"Esc", "Escape", 0x29, 0x01, false, 0x011B, 0x011B, 0x011B, kAny},
        KeyCase{"Enter", "Enter", 0x28, 0x1C, false, 0x1C0D, 0x1C0D, kAny, kAny},
        KeyCase{"KeypadEnter", "NumpadEnter", 0x58, 0x1C, true, 0x1C0D, 0x1C0D, kAny, kAny},
        KeyCase{"Backspace", "Backspace", 0x2A, 0x0E, false, 0x0E08, 0x0E08, kAny, kAny},
        KeyCase{"Tab", "Tab", 0x2B, 0x0F, false, 0x0F09, 0x0F00, kAny, kAny},
        KeyCase{"F1", "F1", 0x3A, 0x3B, false, 0x3B00, 0x5400, 0x5E00, 0x6800},
        KeyCase{"F10", "F10", 0x43, 0x44, false, 0x4400, 0x5D00, 0x6700, 0x7100},
        KeyCase{"F11", "F11", 0x44, 0x57, false, 0x8500, 0x8700, 0x8900, 0x8B00},
        KeyCase{"F12", "F12", 0x45, 0x58, false, 0x8600, 0x8800, 0x8A00, 0x8C00},
        KeyCase{"Up", "ArrowUp", 0x52, 0x48, true, 0x4800, 0x4800, kAny, kAny},
        KeyCase{"Home", "Home", 0x4A, 0x47, true, 0x4700, 0x4700, kAny, kAny},
        KeyCase{"PageDown", "PageDown", 0x4E, 0x51, true, 0x5100, 0x5100, kAny, kAny},
        KeyCase{"Delete", "Delete", 0x4C, 0x53, true, 0x5300, 0x5300, kAny, kAny},
        KeyCase{"LetterA", "KeyA", 0x04, 0x1E, false, 0x1E61, 0x1E41, 0x1E01, kAny},
        KeyCase{"LetterM", "KeyM", 0x10, 0x32, false, 0x326D, 0x324D, 0x320D, kAny},
        KeyCase{"LetterZ", "KeyZ", 0x1D, 0x2C, false, 0x2C7A, 0x2C5A, 0x2C1A, kAny},
        KeyCase{"Digit1", "Digit1", 0x1E, 0x02, false, 0x0231, 0x0221, 0, kAny},
        KeyCase{"Digit0", "Digit0", 0x27, 0x0B, false, 0x0B30, 0x0B29, kAny, kAny},
        KeyCase{"Minus", "Minus", 0x2D, 0x0C, false, 0x0C2D, 0x0C5F, kAny, kAny},
        KeyCase{"Quote", "Quote", 0x34, 0x28, false, 0x2827, 0x2822, kAny, kAny},
        KeyCase{"Backquote", "Backquote", 0x35, 0x29, false, 0x2960, 0x297E, kAny, kAny},
        KeyCase{"Backslash", "Backslash", 0x31, 0x2B, false, 0x2B5C, 0x2B7C, kAny, kAny},
        KeyCase{"IsoHash", "Backslash", 0x32, 0x2B, false, 0x2B5C, 0x2B7C, kAny, kAny},
        KeyCase{"Slash", "Slash", 0x38, 0x35, false, 0x352F, 0x353F, kAny, kAny},
        KeyCase{"Space", "Space", 0x2C, 0x39, false, 0x3920, 0x3920, kAny, kAny},
        KeyCase{"Keypad7", "Numpad7", 0x5F, 0x47, false, 0x4700, 0x4737, kAny, kAny},
        KeyCase{"Keypad5", "Numpad5", 0x5D, 0x4C, false, kAny, 0x4C35, kAny, kAny},
        KeyCase{"Keypad0", "Numpad0", 0x62, 0x52, false, 0x5200, 0x5230, kAny, kAny},
        KeyCase{"KeypadPoint", "NumpadDecimal", 0x63, 0x53, false, 0x5300, 0x532E, kAny, kAny},
        KeyCase{"KeypadMinus", "NumpadSubtract", 0x56, 0x4A, false, 0x4A2D, 0x4A2D, kAny, kAny},
        KeyCase{"KeypadPlus", "NumpadAdd", 0x57, 0x4E, false, 0x4E2B, 0x4E2B, kAny, kAny},
        KeyCase{"KeypadTimes", "NumpadMultiply", 0x55, 0x37, false, 0x372A, 0x372A, kAny, kAny},
        KeyCase{"KeypadDivide", "NumpadDivide", 0x54, 0x35, true, 0x352F, 0x352F, kAny, kAny},
        KeyCase{"LeftShift", "ShiftLeft", 0xE1, 0x2A, false, 0, 0, 0, 0},
        KeyCase{"RightShift", "ShiftRight", 0xE5, 0x36, false, 0, 0, 0, 0},
        KeyCase{"LeftCtrl", "ControlLeft", 0xE0, 0x1D, false, 0, 0, 0, 0},
        KeyCase{"RightAlt", "AltRight", 0xE6, 0x38, true, 0, 0, 0, 0},
        KeyCase{"CapsLock", "CapsLock", 0x39, 0x3A, false, 0, 0, 0, 0},
        KeyCase{"NumLock", "NumLock", 0x53, 0x45, false, 0, 0, 0, 0},
        KeyCase{"Key102", "IntlBackslash", 0x64, 0x56, false, kAny, kAny, kAny, kAny}),
    [](const ::testing::TestParamInfo<KeyCase>& case_info) {
      // Names each test after its case, as in Keys/PcKeyWords.AreThePcsOwn/Esc, so that a single
      // key can be picked with a filter.
      return std::string(case_info.param.name);
    });

// A modifier either has its own word for a key or leaves the key as it is, and then the next
// modifier in the order decides. Tab has a word for Shift but none for Ctrl or Alt, so
// Ctrl+Shift+Tab ends at Shift's 0F00h and Ctrl+Tab at the plain 0F09h. F1 has a word for each, so
// there the order alone decides.
TEST(PcKeyWord, TakesAltOverCtrlOverShiftAndPassesOnWhereAModifierChangesNothing) {
  const PcKey& tab = *key_by_browser_code("Tab");
  EXPECT_EQ(key_word(tab, Held{.shift = true, .ctrl = true}), 0x0F00);
  EXPECT_EQ(key_word(tab, Held{.shift = true, .alt = true}), 0x0F00);
  EXPECT_EQ(key_word(tab, Held{.ctrl = true}), 0x0F09);
  const PcKey& f1 = *key_by_browser_code("F1");
  EXPECT_EQ(key_word(f1, Held{.shift = true, .ctrl = true}), 0x5E00);
  EXPECT_EQ(key_word(f1, Held{.ctrl = true, .alt = true}), 0x6800);
  const PcKey& a = *key_by_browser_code("KeyA");
  EXPECT_EQ(key_word(a, Held{.shift = true, .ctrl = true}), 0x1E01);
  // A word of 0 is an answer and ends the search; it does not fall back to the plain 1E61h.
  EXPECT_EQ(key_word(a, Held{.alt = true}), 0) << "Alt with a letter gives no key word";
  EXPECT_EQ(key_word(a, Held{.num_lock = true}), 0x1E61) << "Num Lock is the keypad's";
}

// Shift reverses Num Lock: with just one of them on, the key gives the digit (4737h), and with
// both or neither the cursor key (4700h). Ctrl and Alt have no word of their own here and leave
// that choice alone, so Alt with Num Lock still gives 4737h.
TEST(PcKeyWord, NumLockAndShiftEachSwapTheKeypad) {
  const PcKey& seven = *key_by_browser_code("Numpad7");
  EXPECT_EQ(key_word(seven, Held{}), 0x4700);
  EXPECT_EQ(key_word(seven, Held{.num_lock = true}), 0x4737);
  EXPECT_EQ(key_word(seven, Held{.shift = true, .num_lock = true}), 0x4700);
  EXPECT_EQ(key_word(seven, Held{.shift = true}), 0x4737);
  EXPECT_EQ(key_word(seven, Held{.ctrl = true}), 0x4700);
  EXPECT_EQ(key_word(seven, Held{.alt = true, .num_lock = true}), 0x4737);
  const PcKey& home = *key_by_browser_code("Home");
  EXPECT_EQ(key_word(home, Held{.num_lock = true}), 0x4700) << "the grey keys stay cursor keys";
}

TEST(PcKeyWord, KeepsEachKeysScanCodeInItsCharacterWords) {
  for (const PcKey& key : pc_keys()) {
    // Other kinds are left out because their words need not carry the make code: F1 has make code
    // 3Bh, but with Shift it gives 5400h.
    if (key.kind != KeyKind::Text && key.kind != KeyKind::Keypad) continue;
    for (const std::uint16_t word : {key.plain, key.shift, key.ctrl, key.alt}) {
      // 0 stands for no word and kSame for a modifier that changes nothing, so neither has a scan
      // code to compare.
      if (word == 0 || word == kSame) continue;
      EXPECT_EQ(word >> 8, key.make) << key.browser_code;
    }
  }
}

// The low byte is the letter's place in the alphabet, the same for both cases: a gives 01h and Z
// gives 1Ah. The high byte is the make code as passed in.
TEST(PcKeyWord, OfCtrlWithALetterIsTheLettersControlCode) {
  EXPECT_EQ(ctrl_letter_word(0x1E, U'a'), 0x1E01);
  EXPECT_EQ(ctrl_letter_word(0x1E, U'A'), 0x1E01);
  EXPECT_EQ(ctrl_letter_word(0x10, U'a'), 0x1001) << "the layout's letter, the key's scan code";
  EXPECT_EQ(ctrl_letter_word(0x2C, U'Z'), 0x2C1A);
  // Anything but the letters A to Z gives 0, even [, which has a control code in ASCII, and
  // letters beyond ASCII.
  EXPECT_EQ(ctrl_letter_word(0x02, U'1'), 0);
  EXPECT_EQ(ctrl_letter_word(0x1A, U'['), 0);
  EXPECT_EQ(ctrl_letter_word(0x1E, U'ä'), 0);
  // The table's own Ctrl words of the letters follow the same rule.
  for (const PcKey& key : pc_keys()) {
    // A Text key that does have a Ctrl word must therefore be a letter, since the rule gives 0 for
    // the others tried above. For KeyA, make code 1Eh and the plain low byte 61h give 1E01h.
    if (key.kind != KeyKind::Text || key.ctrl == 0) continue;
    EXPECT_EQ(key.ctrl, ctrl_letter_word(key.make, key.plain & 0xFF)) << key.browser_code;
  }
}

TEST(PcKeyTyping, FindsTheUsKeyOfEveryPrintableAsciiCharacter) {
  // 20h to 7Eh are the 95 printable characters; 7Fh is a control code and stays out.
  for (int code = 0x20; code < 0x7F; ++code) {
    SCOPED_TRACE(code);
    const auto typed = key_typing(static_cast<std::uint8_t>(code));
    ASSERT_TRUE(typed.has_value());
    // The answer is checked by going back through the table. For ! it is Digit1 with Shift, whose
    // word 0221h has the character 21h below and the make code 02h above.
    const std::uint16_t word = typed->shift ? typed->key->shift : typed->key->plain;
    EXPECT_EQ(word & 0xFF, code);
    EXPECT_EQ(word >> 8, typed->key->make);
    // So each printable character can also be typed by a key that the script language has a name
    // for.
    EXPECT_FALSE(typed->key->script_name.empty());
    const bool upper = code >= 'A' && code <= 'Z';
    if (upper || (code >= 'a' && code <= 'z')) {
      EXPECT_EQ(typed->shift, upper);
    }
  }
  // The keypad has keys for these two characters as well (372Ah and 352Fh), so the search must
  // prefer the main block.
  EXPECT_EQ(key_typing('*')->key->browser_code, "Digit8") << "Shift+8, not the keypad's";
  EXPECT_EQ(key_typing('/')->key->browser_code, "Slash");
  EXPECT_FALSE(key_typing(0).has_value());
  // The table does have a Tab key, but key_typing answers only for printable characters.
  EXPECT_FALSE(key_typing(0x09).has_value());
  EXPECT_FALSE(key_typing(0x81).has_value()) << "ü has no key of the US layout";
  EXPECT_FALSE(key_typing(0xFF).has_value());
}

// The keys that typing presses around others are the PC's own constants
// (platform/key_arrival.h); the table holds the same keys.
TEST(PcKeyTyping, PressesAroundOthersTheKeysOfTheTable) {
  // The constants are compared with plain numbers as well as with the table, so a wrong value that
  // got into both would still be noticed.
  EXPECT_EQ(pc::kLeftShiftMake, 0x2A);
  EXPECT_EQ(key_by_browser_code("ShiftLeft")->make, pc::kLeftShiftMake);
  EXPECT_EQ(pc::kLeftAltMake, 0x38);
  EXPECT_EQ(key_by_browser_code("AltLeft")->make, pc::kLeftAltMake);
  // Indexed by digit, not by place on the keypad: 7, 8 and 9 are 47h to 49h, 4 to 6 are 4Bh to
  // 4Dh, 1 to 3 are 4Fh to 51h, and 0 is 52h.
  const std::uint8_t keypad[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  for (int d = 0; d < 10; ++d) {
    const PcKey* key = key_by_browser_code("Numpad" + std::to_string(d));
    ASSERT_NE(key, nullptr) << d;
    EXPECT_EQ(pc::kKeypadDigitMake[static_cast<std::size_t>(d)], keypad[d]) << d;
    EXPECT_EQ(key->make, keypad[d]) << d;
    // With the extended flag the same codes belong to other keys: 47h is then the grey Home key
    // and not the keypad's 7.
    EXPECT_FALSE(key->extended) << d;
  }
}

// What typing a character or a named key presses on the US layout.
TEST(PcKeyTyping, GivesTheKeystrokeOfACharacter) {
  using pc::Keystroke;
  // The four values are the key word, the make code, whether Shift is held, and whether the
  // character is entered with Alt and the keypad. Letter case changes the word and the Shift flag
  // but not the make code.
  EXPECT_EQ(character_keystroke('l'), (Keystroke{0x266C, 0x26, false, false}));
  EXPECT_EQ(character_keystroke('L'), (Keystroke{0x264C, 0x26, true, false}));
  EXPECT_EQ(character_keystroke('_'), (Keystroke{0x0C5F, 0x0C, true, false}));
  EXPECT_EQ(character_keystroke(' '), (Keystroke{0x3920, 0x39, false, false}));
  EXPECT_EQ(character_keystroke('/'), (Keystroke{0x352F, 0x35, false, false}));
  // No key types this character, so the make code is 0 and the word holds the bare character code
  // with a scan code of 0.
  EXPECT_EQ(character_keystroke(0x81), (Keystroke{0x0081, 0, false, true}))
      << "ü: Alt and the keypad";
  EXPECT_EQ(plain_keystroke("Enter"), (Keystroke{0x1C0D, 0x1C, false, false}));
  EXPECT_EQ(plain_keystroke("Tab"), (Keystroke{0x0F09, 0x0F, false, false}));
}

// The low byte decides, whatever the scan code above it: 61h, 20h and 81h are text, while 00h, the
// control codes 01h and 0Dh, and 7Fh are not. A word without a scan code, as typed with Alt and
// the keypad, still counts.
TEST(PcKeyWord, CarriesTextForPrintableCharacterCodes) {
  EXPECT_TRUE(carries_text(0x1E61));
  EXPECT_TRUE(carries_text(0x3920));
  EXPECT_TRUE(carries_text(0x0081));
  EXPECT_FALSE(carries_text(0x1C0D));
  EXPECT_FALSE(carries_text(0x4800));
  EXPECT_FALSE(carries_text(0x1E01));
  EXPECT_FALSE(carries_text(0x0E7F));
}

}  // namespace
}  // namespace frontends
