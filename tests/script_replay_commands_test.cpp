// The commands that exact replay needs: polls, keyword, scan, shot now and
// shot 4x3, and the "# t=MS" pace lines; as parsed, and as the runner
// plays them into a loop that reads like the editor's.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/script_keys.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using script::Op;
using script::parse_script;

// --- Parsing ---------------------------------------------------------------

TEST(ReplayCommands, ParseWithTheirArguments) {
  // The commands come in the order of the text: polls at 0 and 1, keyword at 2 to 4, scan at 5 and
  // 6, shots from 7. Scan keeps its byte in count, the field that polls uses for its number;
  // keyword keeps its word as a keystroke.
  const script::ParseResult r = parse_script(
      "polls 0\npolls 17\nkeyword a\nkeyword Enter\nkeyword 0x2e03\nscan 0x01\nscan 0x9F\n"
      "shot a.png\nshot now b.png\nshot 4x3 c.png\nshot now 4x3 d.png\nshot 4x3 now e.png\n"
      "shot now\n");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 13u);
  EXPECT_EQ(r.commands[0].op, Op::Polls);
  EXPECT_EQ(r.commands[0].count, 0u);
  EXPECT_EQ(r.commands[1].count, 17u);
  EXPECT_EQ(r.commands[2].op, Op::KeyWord);
  EXPECT_EQ(r.commands[2].keys[0].word, 0x1E61);
  EXPECT_EQ(r.commands[3].keys[0].word, 0x1C0D);
  EXPECT_EQ(r.commands[4].keys[0].word, 0x2E03);
  EXPECT_EQ(r.commands[5].op, Op::Scan);
  EXPECT_EQ(r.commands[5].count, 0x01u);
  EXPECT_EQ(r.commands[6].count, 0x9Fu);
  struct Shot {
    const char* file;
    bool now;
    bool four_by_three;
  };
  // The two options may come in either order. In the last line nothing follows "now", so it is the
  // file's name and not an option.
  const Shot shots[] = {{"a.png", false, false}, {"b.png", true, false}, {"c.png", false, true},
                        {"d.png", true, true},   {"e.png", true, true},  {"now", false, false}};
  for (std::size_t i = 0; i < std::size(shots); ++i) {
    SCOPED_TRACE(shots[i].file);
    const script::Command& c = r.commands[7 + i];
    EXPECT_EQ(c.op, Op::Shot);
    EXPECT_EQ(c.file, shots[i].file);
    EXPECT_EQ(c.now, shots[i].now);
    EXPECT_EQ(c.four_by_three, shots[i].four_by_three);
  }
}

// Numbers of keyword and scan need the 0x, and must fit 16 and 8 bits: 0x12345 and 0x100 are
// refused. An option of shot may be given only once.
TEST(ReplayCommands, MalformedOnesSayWhy) {
  const struct {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"polls", "missing"},
      {"polls -2", "-2"},
      {"polls x", "x"},
      {"keyword", "missing"},
      {"keyword 1E61", "1E61"},
      {"keyword 0x12345", "0x12345"},
      {"keyword 0xZZ", "0xZZ"},
      {"keyword a b", "b"},
      {"scan", "missing"},
      {"scan 1", "1"},
      {"scan 0x100", "0x100"},
      {"scan 0x", "0x"},
      {"shot later a.png", "later"},
      {"shot now now a.png", "now"},
      {"shot 4x3 4x3 a", "4x3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const script::ParseResult r = parse_script(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error->reason.find(c.mentions), std::string::npos) << r.error->reason;
  }
}

// Only the exact form "# t=" and digits gives a command, with blanks allowed after it. The three
// near misses and the plain comment give nothing, so seven lines become three commands.
TEST(ReplayCommands, PaceLinesAreCommentsThatKeepTheirTime) {
  const script::ParseResult r =
      parse_script("# t=0\n# t=1532  \n# t=12x\n# t=\n#t=5\n# a comment\nsettle\n");
  ASSERT_TRUE(r.ok()) << r.error->reason;
  ASSERT_EQ(r.commands.size(), 3u);
  EXPECT_EQ(r.commands[0].op, Op::Pace);
  EXPECT_EQ(r.commands[0].count, 0u);
  EXPECT_EQ(r.commands[1].op, Op::Pace);
  EXPECT_EQ(r.commands[1].count, 1532u);
  EXPECT_EQ(r.commands[1].line, 2);
  EXPECT_EQ(r.commands[2].op, Op::Settle);
}

// A name is used only if it stands for the whole word, scan code included. 0x3061 has the
// character of "a" but not its scan code 1E, so calling it "a" would play back 0x1E61; it stays a
// number.
TEST(ReplayCommands, KeyWordsAreNamedWhereTheLanguageHasANameForThem) {
  const struct {
    std::uint16_t word;
    const char* name;
  } cases[] = {
      {0x1E61, "a"},      {0x1245, "E"},   {0x0221, "!"},   {0x1C0D, "Enter"},  {0x3920, "Space"},
      {0x4800, "Up"},     {0x011B, "Esc"}, {0x4400, "F10"}, {0x2E03, "0x2E03"},  // Ctrl+C
      {0x1282, "0x1282"},                                                        // é on the E key
      {0x3061, "0x3061"},  // an a on the B key
      {0x0000, "0x0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frontends::key_word_name(c.word), c.name);
    const script::ParseResult r = parse_script(std::string("keyword ") + c.name);
    ASSERT_TRUE(r.ok()) << r.error->reason;
    EXPECT_EQ(r.commands[0].keys[0].word, c.word) << "the name reads back as the same word";
  }
}

// --- Playing them ------------------------------------------------------------

struct Ended {
  // Carried by the exception from options.exit to the catch in run().
  int status;
};

// What each read of a loop like the editor's found.
struct Read {
  std::uint64_t poll;
  int port;  // -1 for other reads
  int keys;  // keys waiting as the read found them
};

class ReplayCommandsRun : public test_support::EditorFixture {
 protected:
  ReplayCommandsRun() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}
  void TearDown() override {
    EditorFixture::TearDown();
    // Clears the display memory, waiting keys and poll count that a run leaves, so the next test
    // does not start with them.
    pc::reset_machine();
  }

  void load(const std::string& text) {
    const script::ParseResult parsed = parse_script(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->reason;
    script::ScriptRunner::Options options;
    // The runner's exit becomes an exception, which leaves the read that the script ended in and
    // returns to run() with the test process still alive.
    options.exit = [](int status) { throw Ended{status}; };
    runner_ = std::make_unique<script::ScriptRunner>(parsed.commands, options);
    // The front end is a plain pointer; runner_ owns the object and has to outlive the reads.
    pc::set_frontend(runner_.get());
  }

  // Passes of port 60h, the mouse and bioskey(1), never taking a key.
  std::vector<Read> run(int passes) {
    std::vector<Read> reads;
    try {
      for (int i = 0; i < passes; ++i) {
        const int port = pc::inportb(0x60);
        reads.push_back({pc::machine().input_polls, port, pc::keys_waiting()});
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::uint16_t b = 0;
        pc::mouse_status(x, y, b);
        reads.push_back({pc::machine().input_polls, -1, pc::keys_waiting()});
        pc::bioskey(1);
        reads.push_back({pc::machine().input_polls, -1, pc::keys_waiting()});
      }
    } catch (const Ended& e) {
      ended_ = e.status;
    }
    return reads;
  }

  std::unique_ptr<script::ScriptRunner> runner_;
  // Stays -1 until a script ends.
  int ended_ = -1;
};

// With n = 2, reads 1 and 2 find no key and read 3 is the first to find it; with 0 the key is
// there at the first read.
TEST_F(ReplayCommandsRun, PollsLetsThatManyReadsOfAnyKindRun) {
  for (const int n : {0, 1, 2, 5}) {
    SCOPED_TRACE(n);
    // The expected poll numbers count from 1, so each round needs a fresh counter.
    pc::reset_machine();
    // Ten passes outlast the four that are run, so the script does not end before the twelve reads
    // are made.
    load("polls " + std::to_string(n) + "\nkeyword a\npasses 10");
    const std::vector<Read> reads = run(4);
    ASSERT_EQ(reads.size(), 12u);
    // The script starts at the first read (poll 1); the key arrives before
    // the read of poll 1 + n.
    for (const Read& r : reads) EXPECT_EQ(r.keys, r.poll >= 1u + n ? 1 : 0) << "poll " << r.poll;
  }
}

// The word adds no scan code and the bytes add no key. The break code 9D is replaced by 2E before
// the next port read, while AE waits until 2E has been read.
TEST_F(ReplayCommandsRun, KeywordPutsTheWordAloneAndScanTheByteAlone) {
  load("keyword 0x2E03\nscan 0x1D\npasses 1\nscan 0x9D\nscan 0x2E\nscan 0xAE\npasses 5");
  const std::vector<Read> reads = run(4);
  ASSERT_EQ(reads.size(), 12u);
  EXPECT_EQ(reads[0].port, 0x1D);
  EXPECT_EQ(reads[0].keys, 1);
  // run() only looked at the key, so it is still there to be taken.
  EXPECT_EQ(pc::bioskey(0), 0x2E03);
  // A make code is read before the break code that follows it.
  EXPECT_EQ(reads[3].port, 0x2E);
  EXPECT_EQ(reads[6].port, 0xAE);
}

TEST_F(ReplayCommandsRun, ShotNowWritesAtThePointWithoutSettling) {
  const test_support::TempFolder dir("paint13_shot_now");
  const std::string frame = (dir / "now.png").string();
  const std::string big = (dir / "now-4x3.png").string();
  // Keys keep waiting in the buffer, so a settled shot would never come.
  load("keyword a\nshot now " + frame + "\nshot now 4x3 " + big + "\npasses 3");
  pc::machine().vram[0] = 7;
  run(1);
  EXPECT_TRUE(fs::exists(frame));
  EXPECT_TRUE(fs::exists(big));
  EXPECT_LT(fs::file_size(frame), fs::file_size(big));
}

}  // namespace
