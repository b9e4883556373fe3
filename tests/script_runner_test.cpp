/*
 * Small scripts are parsed and handed to a runner that is installed as the machine's frontend,
 * while a loop in the fixture plays the program that reads the port, the mouse and the keys. Those
 * reads are what move the script on, and what they return is kept pass by pass for the checks. A
 * test calls `load` before `run`. Time comes from the fixture's own clock and the end of a script
 * from a thrown status, so waits and exits can be tested without sleeping or leaving the process.
 * The last test does without the fixture and lets the process really end.
 */
#include "frontends/script/script_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "support/editor_fixture.h"

namespace {

// What one pass of the fake event loop below saw.
struct Pass {
  std::uint8_t port = 0;
  int x = 0;
  int y = 0;
  std::uint16_t buttons = 0;
  int key = -1;  // the key word taken in this pass, if any
};

// Thrown by the runner's exit hook, so a test gets control back.
struct Ended {
  int status;
};

class ScriptRunnerTest : public test_support::EditorFixture {
 protected:
  ScriptRunnerTest() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}

  // A script that does not parse ends `load` early without a runner, but not the test that called
  // it.
  void load(const std::string& text) {
    const script::ParseResult parsed = script::parse_script(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->reason;
    script::ScriptRunner::Options options;
    // The hook reads `now_` at the time of the call, so the runner sees the clock as `run` moves
    // it.
    options.now = [this] { return now_; };
    options.exit = [](int status) { throw Ended{status}; };
    runner_ = std::make_unique<script::ScriptRunner>(parsed.commands, options);
    // The frontend is a plain pointer; `runner_` owns the object and has to keep it while the loop
    // polls.
    pc::set_frontend(runner_.get());
  }

  // An event loop like the editor's: the keyboard port, the mouse, then the
  // key buffer, taking a key only every `key_every`-th pass (never for 0).
  // Runs `count` passes or until the script ends it; `ended_` gets the exit
  // status then.
  std::vector<Pass> run(int count, int key_every = 1) {
    // Declared outside the try block, so the passes finished before the script ended are still
    // returned.
    std::vector<Pass> passes;
    try {
      for (int i = 0; i < count; ++i) {
        Pass p;
        p.port = pc::inportb(0x60);
        std::int16_t x = 0;
        std::int16_t y = 0;
        pc::mouse_status(x, y, p.buttons);
        p.x = x;
        p.y = y;
        // The test for 0 comes first, as the remainder by 0 is undefined. With 3, keys are taken
        // in passes 0, 3, 6 and so on. `bioskey(1)` only looks; `bioskey(0)` takes the key, and
        // would wait on an empty buffer.
        if (key_every > 0 && i % key_every == 0 && pc::bioskey(1) != 0) p.key = pc::bioskey(0);
        // A pass that the exit hook cuts off does not get here and is not counted.
        passes.push_back(p);
        now_ += tick_;
      }
    } catch (const Ended& e) {
      ended_ = e.status;
    }
    return passes;
  }

  // Stays -1 as long as no script has ended the loop.
  int ended_ = -1;
  std::chrono::steady_clock::time_point now_{};
  // At zero the clock stands still; only the stall test below gives it a value.
  std::chrono::steady_clock::duration tick_{};
  std::unique_ptr<script::ScriptRunner> runner_;
};

TEST_F(ScriptRunnerTest, NothingHappensBeforeTheFirstReadOfThePort) {
  load("move 10 20\npress");
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t buttons = 0;
  pc::mouse_status(x, y, buttons);
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(buttons, 0);
  // One port read carries out both the move and the press, since no wait stands between them.
  const std::vector<Pass> passes = run(1);
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].x, 20);  // the driver counts half pixels across
  EXPECT_EQ(passes[0].y, 20);
  EXPECT_EQ(passes[0].buttons, 1);
}

TEST_F(ScriptRunnerTest, AClickIsSeenWhereItWasAndReleasedInTheNextPass) {
  load("click 5 6\nmove 100 100\npasses 3");
  const std::vector<Pass> passes = run(4);
  ASSERT_EQ(passes.size(), 4u);
  EXPECT_EQ(passes[0].buttons, 1);
  EXPECT_EQ(passes[0].x, 10);
  EXPECT_EQ(passes[0].y, 6);
  EXPECT_EQ(passes[1].buttons, 0);
  // The move written after the click waits for the release: x is 10 in the first pass and 200 (100
  // doubled) in the second.
  EXPECT_EQ(passes[1].x, 200);
}

TEST_F(ScriptRunnerTest, NoKeyEntersTheBufferWhileInterruptsAreOff) {
  load("key x\npasses 5");
  pc::disable();
  pc::inportb(0x60);
  EXPECT_EQ(pc::keys_waiting(), 0);
  pc::enable();
  // The key was held back, not lost: the first port read after `enable` delivers it, scan code 2Dh
  // above the character 78h.
  pc::inportb(0x60);
  EXPECT_EQ(pc::bioskey(1), 0x2D78);
}

TEST_F(ScriptRunnerTest, PassesLetsThatManyPassesRun) {
  for (const int n : {1, 3, 7}) {
    SCOPED_TRACE(n);
    pc::reset_machine();
    load("press right\npasses " + std::to_string(n) + "\nrelease right\npasses 5");
    // For n = 3 the button is down in passes 0 to 2 and up in 3 to 5. The closing `passes 5`
    // outlasts those, so the script does not end within the run.
    const std::vector<Pass> passes = run(n + 3);
    int down = 0;
    for (const Pass& p : passes) down += p.buttons == 2 ? 1 : 0;
    EXPECT_EQ(down, n);
    EXPECT_EQ(ended_, -1);
  }
}

TEST_F(ScriptRunnerTest, KeysEnterTheBufferAsTheirKeyWords) {
  load("key E\nkey Up\ntype a!\nkey F10\npasses 10");
  const std::vector<Pass> passes = run(8);
  std::vector<int> keys;
  for (const Pass& p : passes) {
    if (p.key >= 0) keys.push_back(p.key);
  }
  // Scan code in the high byte, character in the low one: E is 12h and 45h. Up and F10 have no
  // character, so their low byte is 0.
  const std::vector<int> expected = {0x1245, 0x4800, 0x1E61, 0x0221, 0x4400};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(passes.back().port, 0x44 | 0x80);
}

TEST_F(ScriptRunnerTest, ACharacterWithoutAKeyIsTypedWithAltAndItsCodeOnTheKeypad) {
  // u with diaeresis is code page 437's 129: Alt held, keypad 1, 2, 9
  // (make codes 4Fh, 50h, 49h), Alt let go (B8h), and the BIOS buffers
  // scan code 0 with the character code.
  load("type a\xC3\xBC\npasses 6");
  const std::vector<Pass> passes = run(6);
  std::vector<int> keys;
  bool saw_keypad_9 = false;
  for (const Pass& p : passes) {
    if (p.key >= 0) keys.push_back(p.key);
    saw_keypad_9 = saw_keypad_9 || p.port == 0x49;
  }
  const std::vector<int> expected = {0x1E61, 0x0081};
  EXPECT_EQ(keys, expected);
  EXPECT_TRUE(saw_keypad_9);
  EXPECT_EQ(passes.back().port, 0x38 | 0x80);
}

TEST_F(ScriptRunnerTest, AShiftedKeyLeavesItsOwnBreakCodeOnThePort) {
  load("key A\npasses 5");
  const std::vector<Pass> passes = run(3);
  ASSERT_EQ(passes.size(), 3u);
  EXPECT_EQ(passes[2].port, 0x1E | 0x80);
}

TEST_F(ScriptRunnerTest, AKeyWaitsWhileTheBufferIsFull) {
  const std::string text = "abcdefghijklmnopqrstuvwxyz0123456789";
  load("type " + text + "\npasses 2");
  // The first 15 characters fill the buffer and the others enter as room is made. At one key a
  // pass the 36 need 36 passes, so 60 are enough.
  const std::vector<Pass> passes = run(60);
  std::string typed;
  for (const Pass& p : passes) {
    if (p.key >= 0) typed.push_back(static_cast<char>(p.key & 0xFF));
  }
  EXPECT_EQ(typed, text);
}

TEST_F(ScriptRunnerTest, TapsAndHeldKeysOnThePort) {
  load("key Esc\npasses 2\nhold Esc\npasses 3\nletgo Esc\npasses 5");
  const std::vector<Pass> passes = run(8);
  ASSERT_EQ(passes.size(), 8u);
  // The tap is down in pass 0 and up in pass 1, the hold covers passes 2 to 4, and the break code
  // then stays on the port.
  const std::uint8_t expected[] = {1, 0x81, 1, 1, 1, 0x81, 0x81, 0x81};
  for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i].port, expected[i]) << i;
  EXPECT_EQ(pc::keys_waiting(), 0);
}

TEST_F(ScriptRunnerTest, SettleWaitsForASlowProgramToTakeItsKeys) {
  load("type abc\nsettle\nmove 100 100\npasses 1");
  const std::vector<Pass> passes = run(20, 3);
  int keys_taken = 0;
  bool moved = false;
  for (const Pass& p : passes) {
    // Looked at before this pass's key is counted, because the loop reads the mouse before the
    // keys. Keys go in passes 0, 3 and 6, so the move may show from pass 7 on.
    if (p.x == 200) {
      moved = true;
      EXPECT_EQ(keys_taken, 3);
      break;
    }
    if (p.key >= 0) ++keys_taken;
  }
  // Without this, a run in which the pointer stayed put would check nothing.
  EXPECT_TRUE(moved);
}

TEST_F(ScriptRunnerTest, AScriptThatEndsStopsTheProgramWithStatus2) {
  load("move 1 1");
  run(10);
  EXPECT_EQ(ended_, 2);
}

TEST_F(ScriptRunnerTest, AWaitOfMoreThanTheLimitIsAStall) {
  tick_ = std::chrono::seconds(1);
  // 15 keys fill the buffer, and this program never takes one.
  load("move 1 1\ntype abcdefghijklmnopq\nsettle");
  const std::vector<Pass> passes = run(100, 0);
  EXPECT_EQ(ended_, 3);
  // The key that found the buffer full started waiting in the first pass.
  EXPECT_GE(passes.size(), 10u);
  // At a second a pass, a stall found at second 10 leaves 10 finished passes, and one at second 11
  // leaves 11.
  EXPECT_LE(passes.size(), 11u);
}

TEST(ScriptRunnerDeathTest, AStallEndsTheProcessNamingItsLine) {
  auto now = std::chrono::steady_clock::time_point{};
  // `exit` keeps its default here, so the stall ends the process itself.
  script::ScriptRunner::Options options;
  options.now = [&now] { return now; };
  const script::ParseResult parsed =
      script::parse_script("passes 1\n# a comment\ntype " + std::string(20, 'x'));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EXIT(
      {
        pc::reset_machine();
        script::ScriptRunner runner(parsed.commands, options);
        pc::set_frontend(&runner);
        for (;;) {
          pc::inportb(0x60);
          now += std::chrono::seconds(1);
        }
      },
      ::testing::ExitedWithCode(3), "script: line 3 stalled");
}

}  // namespace
