/*
 * Feeds script text to parse_script and key names to frontends::key_by_name and checks what comes
 * back. A parse gives either commands with their line numbers, or one error with a line and a
 * reason and no commands. Tables cover malformed lines, keys of the US layout and characters of
 * code page 437; for the last, the strokes inside parsed key and type commands must equal the one
 * key_by_name gives. Nothing is played into an editor here, and the tests share no state.
 */
#include "frontends/script/script_parser.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using script::Op;
using script::parse_script;

struct Malformed {
  const char* text;
  int line;
  const char* mentions;  // a word the reason must contain
};

// The screen ends at 319 and 199, so 320 and 200 are the first values refused. A number of twenty
// nines does not fit 64 bits and must still be reported as off the screen, not wrap round to a
// valid column. A character entered through the keypad has no key to press or let go, so hold and
// letgo refuse what key accepts.
TEST(ScriptParser, MalformedLinesAreReportedWithTheirLineNumber) {
  const Malformed cases[] = {
      {"jump 1 2", 1, "jump"},
      {"settle\n\nmove 1", 3, "missing"},
      {"move 1 2 3", 1, "3"},
      {"move 320 0", 1, "off the screen"},
      {"move 0 200", 1, "off the screen"},
      {"move -1 0", 1, "off the screen"},
      {"move 99999999999999999999 0", 1, "off the screen"},
      {"move 1x 0", 1, "1x"},
      {"click 5", 1, "missing"},
      {"press up", 1, "up"},
      {"release left right", 1, "right"},
      {"key", 1, "missing"},
      {"key Return", 1, "Return"},
      {"key F11", 1, "F11"},
      {"key esc", 1, "esc"},
      {"key a b", 1, "b"},
      {"hold", 1, "missing"},
      {"letgo Shift", 1, "Shift"},
      {"type", 1, "TEXT"},
      {"type ", 1, "TEXT"},
      {"type a\tb", 1, "0x09"},
      {"passes", 1, "missing"},
      {"passes -1", 1, "-1"},
      {"passes 1.5", 1, "1.5"},
      {"passes +3", 1, "+3"},
      {"passes 99999999999999999999999", 1, "99999999999999999999999"},
      {"shot", 1, "FILE"},
      {"dump a b", 1, "b"},
      {"settle now", 1, "now"},
      {" # indented, so not a comment", 1, "#"},
      {"Move 1 2", 1, "Move"},
      // Characters outside code page 437, and text that is not UTF-8.
      {"settle\ntype caf\xE2\x82\xAC.pic", 2,
       "'\xE2\x82\xAC' (U+20AC) is not a character of code page 437"},
      {"key \xE2\x82\xAC", 1, "U+20AC"},
      {"type \xC3\xB5", 1, "U+00F5"},
      {"type \xE2\x98\xBA", 1, "U+263A"},
      {"type \xF0\x9F\x98\x80", 1, "U+1F600"},
      {"type a\x7F", 1, "0x7F"},
      {"type gr\xFCn", 1, "malformed UTF-8 (byte 0xFC)"},
      {"type a\xC3", 1, "malformed UTF-8 (byte 0xC3)"},
      {"type \xC0\xAF", 1, "malformed UTF-8"},
      {"key \xFF", 1, "malformed UTF-8"},
      {"key \x01", 1, "0x01"},
      {"key \xC3\xBC\xC3\xBC", 1, "unknown key name"},
      {"hold \xC3\xBC", 1, "no key of its own"},
      {"letgo \xC3\xA9", 1, "no key of its own"},
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.text);
    const script::ParseResult r = parse_script(c.text);
    // The lines below read r.error, so a line that parses by mistake has to end the test here.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_NE(r.error->reason.find(c.mentions), std::string::npos) << r.error->reason;
    // One bad line drops the good ones too: the settle before "move 1" in the second case is not
    // returned.
    EXPECT_TRUE(r.commands.empty());
  }
}

TEST(ScriptParser, CommentsAndBlankLinesAreSkippedButCounted) {
  const script::ParseResult r =
      parse_script("# a comment\n\n   \t\r\n#move 999 999\nmove 319 199\r\npress right\nsettle");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 3u);
  EXPECT_EQ(r.commands[0].line, 5);
  EXPECT_EQ(r.commands[0].op, Op::Move);
  EXPECT_EQ(r.commands[0].x, 319);
  EXPECT_EQ(r.commands[0].y, 199);
  EXPECT_EQ(r.commands[1].line, 6);
  EXPECT_EQ(r.commands[1].button, pc::MouseButton::Right);
  EXPECT_EQ(r.commands[2].line, 7);
  EXPECT_EQ(r.commands[2].op, Op::Settle);
}

// A bare press means the left button, and passes takes 0 as a valid count.
TEST(ScriptParser, ArgumentsOfTheOtherCommands) {
  const script::ParseResult r = parse_script(
      "press\nrelease middle\nclick 0 0\npasses 0\npasses 12\nshot out/a.png\n"
      "dump pic.raw");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 7u);
  EXPECT_EQ(r.commands[0].button, pc::MouseButton::Left);
  EXPECT_EQ(r.commands[1].button, pc::MouseButton::Middle);
  EXPECT_EQ(r.commands[2].op, Op::Click);
  EXPECT_EQ(r.commands[3].count, 0u);
  EXPECT_EQ(r.commands[4].count, 12u);
  EXPECT_EQ(r.commands[5].file, "out/a.png");
  EXPECT_EQ(r.commands[6].op, Op::Dump);
  EXPECT_EQ(r.commands[6].file, "pic.raw");
}

struct Key {
  const char* name;
  // Scan code in the high byte, ASCII code in the low one, as the BIOS returns a key: "a" is 1E
  // and 61. Keys without a character, such as Left, have 0 in the low byte.
  std::uint16_t word;
  bool shift;
};

TEST(ScriptParser, KeyWordsOfTheUsLayout) {
  const Key cases[] = {
      {"a", 0x1E61, false},     {"E", 0x1245, true},          {"z", 0x2C7A, false},
      {"1", 0x0231, false},     {"0", 0x0B30, false},         {"!", 0x0221, true},
      {"@", 0x0340, true},      {")", 0x0B29, true},          {"-", 0x0C2D, false},
      {"_", 0x0C5F, true},      {"\\", 0x2B5C, false},        {"|", 0x2B7C, true},
      {"~", 0x297E, true},      {"'", 0x2827, false},         {"\"", 0x2822, true},
      {"?", 0x353F, true},      {"Enter", 0x1C0D, false},     {"Esc", 0x011B, false},
      {"Space", 0x3920, false}, {"Backspace", 0x0E08, false}, {"Left", 0x4B00, false},
      {"PgDn", 0x5100, false},  {"Del", 0x5300, false},       {"F1", 0x3B00, false},
      {"F10", 0x4400, false},
  };
  for (const Key& k : cases) {
    SCOPED_TRACE(k.name);
    const auto stroke = frontends::key_by_name(k.name);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->word, k.word);
    EXPECT_EQ(stroke->make, k.word >> 8);
    EXPECT_EQ(stroke->shift, k.shift);
  }
  // A blank is asked for as "Space"; the character itself is not a name.
  EXPECT_FALSE(frontends::key_by_name(" ").has_value());
  EXPECT_FALSE(frontends::key_by_name("").has_value());
  EXPECT_FALSE(frontends::key_by_name("\x7F").has_value());
}

// Characters that no key of the US layout types are entered as an Alt
// and keypad entry gives them: scan code 0, the code page 437 code.
struct Character {
  const char* name;
  const char* utf8;
  // With scan code 0 the word equals the character's code.
  std::uint16_t word;
};

// Shown by name in test names and messages.
void PrintTo(const Character& c, std::ostream* os) { *os << c.name; }

class ScriptCharacters : public ::testing::TestWithParam<Character> {};

TEST_P(ScriptCharacters, AreEnteredAsAltAndTheKeypadEnterThem) {
  const Character& c = GetParam();
  const auto stroke = frontends::key_by_name(c.utf8);
  ASSERT_TRUE(stroke.has_value());
  EXPECT_EQ(stroke->word, c.word);
  EXPECT_EQ(stroke->make, 0);
  EXPECT_FALSE(stroke->shift);
  EXPECT_TRUE(stroke->alt_keypad);

  // The character is entered once by key and once by type, behind an x, so its stroke is the only
  // one of the first command and the second one of the other.
  const script::ParseResult r = parse_script(std::string("key ") + c.utf8 + "\ntype x" + c.utf8);
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 2u);
  EXPECT_EQ(r.commands[0].keys, std::vector<pc::Keystroke>{*stroke});
  ASSERT_EQ(r.commands[1].keys.size(), 2u);
  EXPECT_EQ(r.commands[1].keys[1], *stroke);
}

// Code page 437's codes of these characters.
INSTANTIATE_TEST_SUITE_P(CodePage437, ScriptCharacters,
                         ::testing::Values(Character{"CCedilla", "\xC3\x87", 0x0080},
                                           Character{"UUmlaut", "\xC3\xBC", 0x0081},
                                           Character{"EAcute", "\xC3\xA9", 0x0082},
                                           Character{"CapitalEAcute", "\xC3\x89", 0x0090},
                                           Character{"Pound", "\xC2\xA3", 0x009C},
                                           Character{"Peseta", "\xE2\x82\xA7", 0x009E},
                                           Character{"Half", "\xC2\xBD", 0x00AB},
                                           Character{"LightShade", "\xE2\x96\x91", 0x00B0},
                                           Character{"DoubleCross", "\xE2\x95\xAC", 0x00CE},
                                           Character{"SharpS", "\xC3\x9F", 0x00E1},
                                           Character{"SquareRoot", "\xE2\x88\x9A", 0x00FB},
                                           Character{"NoBreakSpace", "\xC2\xA0", 0x00FF}),
                         [](const ::testing::TestParamInfo<Character>& case_info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // UTF-8 text cannot serve.
                           return std::string(case_info.param.name);
                         });

// Strokes go by character, not by byte: the nine bytes of the text give eight words, with the two
// bytes of the third character as the single word 0x0081. Only that stroke is marked as a keypad
// entry; the n after it is an ordinary key again.
TEST(ScriptParser, TypeEntersEachCharacterAsTheKeyboardWould) {
  const script::ParseResult r = parse_script("type gr\xC3\xBCn.pic");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 1u);
  std::vector<std::uint16_t> words;
  for (const pc::Keystroke& k : r.commands[0].keys) words.push_back(k.word);
  const std::vector<std::uint16_t> expected = {0x2267, 0x1372, 0x0081, 0x316E,
                                               0x342E, 0x1970, 0x1769, 0x2E63};
  EXPECT_EQ(words, expected);
  EXPECT_TRUE(r.commands[0].keys[2].alt_keypad);
  EXPECT_FALSE(r.commands[0].keys[3].alt_keypad);
}

// Only the first blank separates the command from its text. The second blank of "type  Hi!" is
// typed, so the words begin with 0x3920, and the blank that ends "type x " is typed as well.
TEST(ScriptParser, TypeTakesTheRestOfTheLineAfterOneBlank) {
  const script::ParseResult r = parse_script("type  Hi!\ntype x ");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 2u);
  const std::vector<std::uint16_t> first = {0x3920, 0x2348, 0x1769, 0x0221};
  const std::vector<std::uint16_t> second = {0x2D78, 0x3920};
  std::vector<std::uint16_t> words[2];
  for (int i = 0; i < 2; ++i) {
    for (const pc::Keystroke& k : r.commands[i].keys) words[i].push_back(k.word);
  }
  EXPECT_EQ(words[0], first);
  EXPECT_EQ(words[1], second);
}

}  // namespace
