// The page's keys: a browser key event's code, key and modifiers as the
// key word the PC would buffer (the page's code compiled for the host).
#include "frontends/web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pc::web {
namespace {

// One key press as the browser reports it, with the key word expected for it. The word holds the
// scan code in its high byte and the character in its low byte: 0x1E61 is scan code 1Eh with 'a'
// (61h). A word of 0 is expected where the press gives no key.
struct BrowserKey {
  const char* name;
  const char* code;
  const char* key;
  // Modifier flags joined with |, 0 for none.
  unsigned mods;
  std::uint16_t word;
};

// Shown by name in test names and messages.
void PrintTo(const BrowserKey& c, std::ostream* os) { *os << c.name; }

// Holds no state; it only ties the suite's name to the parameter type.
class WebKeyWords : public ::testing::TestWithParam<BrowserKey> {};

TEST_P(WebKeyWords, AreThoseOfThePc) {
  const BrowserKey& k = GetParam();
  EXPECT_EQ(key_word(k.code, k.key, k.mods), k.word);
}

// Ctrl turns a letter into its control code, with or without Shift: 'Z' gives 1Ah. Ctrl and Alt
// together count as AltGr, so '@' keeps its character, while Alt alone with a letter gives 0.
// Characters beyond ASCII go through code page 437: \xC3\xA9 becomes 82h, and one that page lacks
// gives 0. An unknown physical key still types its character, with scan code 0.
INSTANTIATE_TEST_SUITE_P(
    Presses, WebKeyWords,
    ::testing::Values(
        BrowserKey{"Letter", "KeyA", "a", 0, 0x1E61},
        BrowserKey{"ShiftedLetter", "KeyA", "A", kShift, 0x1E41},
        // AZERTY puts A on the PC's Q key: the layout's character, the key's scan code.
        BrowserKey{"LayoutsLetter", "KeyQ", "a", 0, 0x1061},
        BrowserKey{"CtrlLayoutsLetter", "KeyQ", "a", kCtrl, 0x1001},
        BrowserKey{"CtrlShiftLetter", "KeyZ", "Z", kCtrl | kShift, 0x2C1A},
        BrowserKey{"CtrlDigit", "Digit1", "1", kCtrl, 0},
        BrowserKey{"AltLetter", "KeyA", "a", kAlt, 0},
        BrowserKey{"MetaLetter", "KeyA", "a", kMeta, 0},
        BrowserKey{"AltGrCharacter", "Digit0", "@", kCtrl | kAlt, 0x0B40},
        BrowserKey{"AccentedLetter", "Digit2", "\xC3\xA9", 0, 0x0382},
        BrowserKey{"OutsideCodePage437", "KeyE", "\xE2\x82\xAC", kCtrl | kAlt, 0},
        BrowserKey{"UnknownPhysicalKey", "Lang1", "a", 0, 0x0061},
        BrowserKey{"CtrlOnUnknownKey", "Lang1", "a", kCtrl, 0},
        BrowserKey{"DeadKey", "BracketLeft", "Dead", 0, 0},
        BrowserKey{"Escape", "Escape", "Escape", 0, 0x011B},
        BrowserKey{"Enter", "Enter", "Enter", 0, 0x1C0D},
        BrowserKey{"KeypadEnter", "NumpadEnter", "Enter", 0, 0x1C0D},
        BrowserKey{"CtrlBackspace", "Backspace", "Backspace", kCtrl, 0x0E08},
        BrowserKey{"Tab", "Tab", "Tab", 0, 0x0F09},
        BrowserKey{"ShiftTab", "Tab", "Tab", kShift, 0x0F00},
        BrowserKey{"CtrlShiftTab", "Tab", "Tab", kCtrl | kShift, 0x0F00},
        BrowserKey{"Space", "Space", " ", 0, 0x3920}, BrowserKey{"F1", "F1", "F1", 0, 0x3B00},
        BrowserKey{"AltF1", "F1", "F1", kAlt, 0x6800},
        BrowserKey{"CtrlAltF1", "F1", "F1", kCtrl | kAlt, 0x6800},
        BrowserKey{"ShiftF12", "F12", "F12", kShift, 0x8800}, BrowserKey{"F13", "F13", "F13", 0, 0},
        BrowserKey{"CtrlLeft", "ArrowLeft", "ArrowLeft", kCtrl, 0x4B00},
        // The browser reports the keypad's meaning: cursor keys, or digits.
        BrowserKey{"KeypadHome", "Numpad7", "Home", 0, 0x4700},
        BrowserKey{"KeypadHomeWithShift", "Numpad7", "Home", kShift, 0x4700},
        BrowserKey{"KeypadDigit", "Numpad7", "7", 0, 0x4737},
        BrowserKey{"KeypadDelete", "NumpadDecimal", "Delete", 0, 0x5300},
        BrowserKey{"KeypadClear", "Numpad5", "Clear", 0, 0},
        BrowserKey{"Shift", "ShiftLeft", "Shift", kShift, 0},
        BrowserKey{"CapsLock", "CapsLock", "CapsLock", 0, 0}),
    [](const ::testing::TestParamInfo<BrowserKey>& case_info) {
      // GoogleTest needs these names unique and made of letters and digits, so each case's name
      // must be too.
      return std::string(case_info.param.name);
    });

// Only the physical key's code goes in, so neither the layout nor the modifiers can change the
// result.
TEST(WebMakeCodes, ComeFromThePhysicalKey) {
  EXPECT_EQ(make_code("KeyA"), 0x1E);
  EXPECT_EQ(make_code("Escape"), 0x01);
  // The keypad's 8 and the separate up arrow share one make code.
  EXPECT_EQ(make_code("Numpad8"), 0x48);
  EXPECT_EQ(make_code("ArrowUp"), 0x48);
  EXPECT_EQ(make_code("F12"), 0x58);
  // A code with no make code here, the empty one included, gives 0.
  EXPECT_EQ(make_code("MetaLeft"), 0);
  EXPECT_EQ(make_code(""), 0);
}

}  // namespace
}  // namespace pc::web
