#include "frontends/script/script_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using script::Op;
using script::parse_script;

struct Malformed {
  const char* text;
  int line;
  const char* mentions;  // a word the reason must contain
};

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
  };
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.text);
    const script::ParseResult r = parse_script(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_NE(r.error->reason.find(c.mentions), std::string::npos) << r.error->reason;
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
    const auto stroke = script::key_by_name(k.name);
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->word, k.word);
    EXPECT_EQ(stroke->make, k.word >> 8);
    EXPECT_EQ(stroke->shift, k.shift);
  }
  EXPECT_FALSE(script::key_by_name(" ").has_value());
  EXPECT_FALSE(script::key_by_name("").has_value());
  EXPECT_FALSE(script::key_by_name("\x7F").has_value());
}

TEST(ScriptParser, TypeTakesTheRestOfTheLineAfterOneBlank) {
  const script::ParseResult r = parse_script("type  Hi!\ntype x ");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 2u);
  const std::vector<std::uint16_t> first = {0x3920, 0x2348, 0x1769, 0x0221};
  const std::vector<std::uint16_t> second = {0x2D78, 0x3920};
  std::vector<std::uint16_t> words[2];
  for (int i = 0; i < 2; ++i) {
    for (const script::KeyStroke& k : r.commands[i].keys) words[i].push_back(k.word);
  }
  EXPECT_EQ(words[0], first);
  EXPECT_EQ(words[1], second);
}

}  // namespace
