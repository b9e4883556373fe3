// Code page 437 and UTF-8 read as it: the one conversion from host text to
// the PC's character codes.
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace pc {
namespace {

TEST(CodePage437, KeepsPrintableAscii) {
  EXPECT_EQ(cp437_code(U' '), 0x20);
  EXPECT_EQ(cp437_code(U'A'), 0x41);
  EXPECT_EQ(cp437_code(U'~'), 0x7E);
  EXPECT_EQ(cp437_code(0x1B), 0);
  EXPECT_EQ(cp437_code(0x7F), 0);
}

TEST(CodePage437, HasTheAccentedLettersAndSymbolsOfItsUpperHalf) {
  EXPECT_EQ(cp437_code(U'Ç'), 0x80);
  EXPECT_EQ(cp437_code(U'ü'), 0x81);
  EXPECT_EQ(cp437_code(U'é'), 0x82);
  EXPECT_EQ(cp437_code(U'Ä'), 0x8E);
  EXPECT_EQ(cp437_code(U'ö'), 0x94);
  EXPECT_EQ(cp437_code(U'£'), 0x9C);
  EXPECT_EQ(cp437_code(U'ñ'), 0xA4);
  EXPECT_EQ(cp437_code(U'¿'), 0xA8);
  EXPECT_EQ(cp437_code(U'ß'), 0xE1);
  EXPECT_EQ(cp437_code(U'°'), 0xF8);
  EXPECT_EQ(cp437_code(0x00A0), 0xFF);
}

TEST(CodePage437, LacksWhatItDoesNotHave) {
  EXPECT_EQ(cp437_code(U'€'), 0);
  EXPECT_EQ(cp437_code(U'õ'), 0);
  EXPECT_EQ(cp437_code(U'Ø'), 0);
  EXPECT_EQ(cp437_code(0x1F600), 0);
}

TEST(CodePage437, GivesEachUpperCodeToExactlyOneCharacter) {
  std::array<int, 256> hits{};
  for (char32_t ch = 0xA0; ch < 0x3000; ++ch) ++hits[cp437_code(ch)];
  for (int code = 0x80; code < 0x100; ++code) EXPECT_EQ(hits[code], 1) << "code " << code;
}

TEST(Utf8ToCp437, DecodesAndDropsWhatCannotBeShown) {
  EXPECT_EQ(utf8_to_cp437("a\xC3\xA9z"), "a\x82z");
  EXPECT_EQ(utf8_to_cp437("\xE2\x82\xAC"), "");          // the euro sign
  EXPECT_EQ(utf8_to_cp437("\xE2\x96\x91"), "\xB0");      // light shade, 3 bytes
  EXPECT_EQ(utf8_to_cp437("x\xF0\x9F\x98\x80y"), "xy");  // a 4-byte character
}

TEST(Utf8ToCp437, SkipsMalformedSequences) {
  EXPECT_EQ(utf8_to_cp437("\xC3"), "");      // cut short at the end
  EXPECT_EQ(utf8_to_cp437("\xC3(a"), "(a");  // cut short by ASCII
  EXPECT_EQ(utf8_to_cp437("\x80q"), "q");    // a stray continuation byte
  EXPECT_EQ(utf8_to_cp437("\xC1\xA1"), "");  // 'a' in an overlong form
  EXPECT_EQ(utf8_to_cp437(""), "");
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  char32_t ch;       // 0 when malformed
  std::size_t size;  // bytes the character (or the malformed sequence) takes
};

// Shown by name in test names and messages.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class ReadUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(ReadUtf8, TakesOneCharacterOrOneMalformedSequence) {
  const Utf8Case& c = GetParam();
  const Utf8Char got = read_utf8(c.bytes);
  EXPECT_EQ(got.ok, c.ch != 0);
  EXPECT_EQ(static_cast<std::uint32_t>(got.ch), static_cast<std::uint32_t>(c.ch));
  EXPECT_EQ(got.size, c.size);
}

// Lengths and values from the UTF-8 encoding rules: 1 to 4 bytes; the
// continuation bytes 80h-BFh; no overlong forms, surrogates D800h-DFFFh,
// or values past 10FFFFh.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ReadUtf8,
    ::testing::Values(
        Utf8Case{"Ascii", "a!", U'a', 1}, Utf8Case{"TwoBytes", "\xC3\xBCx", U'ü', 2},
        Utf8Case{"ThreeBytes", "\xE2\x94\x80", U'─', 3},
        Utf8Case{"FourBytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        Utf8Case{"StrayContinuation",
                 "\x80"
                 "a",
                 0, 1},
        Utf8Case{"InvalidLead",
                 "\xFF"
                 "a",
                 0, 1},
        Utf8Case{"CutShortAtTheEnd", "\xE2\x94", 0, 2}, Utf8Case{"CutShortByAscii", "\xE2(", 0, 1},
        Utf8Case{"Overlong", "\xE0\x80\xAF", 0, 3}, Utf8Case{"Surrogate", "\xED\xA0\x80", 0, 3},
        Utf8Case{"PastTheLastCharacter", "\xF4\x90\x80\x80", 0, 4}, Utf8Case{"Empty", "", 0, 0}),
    [](const ::testing::TestParamInfo<Utf8Case>& case_info) {
      return std::string(case_info.param.name);
    });

}  // namespace
}  // namespace pc
