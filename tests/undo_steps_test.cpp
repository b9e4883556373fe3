// What a step is and where undo and redo go: a step changes the screen,
// the DAC, the canvas, the painting colour or the format between two rests
// (anything else is none); undo in a prompt or a message goes back to the
// rest before its command; undo while a button is held waits for its
// release; a new step drops what could be redone. Each state reached is
// compared with a fresh run of the inputs that lead there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/paint_class.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/rest_state.h"
#include "support/script_run.h"
#include "support/session_run.h"

namespace {

namespace fs = std::filesystem;

class UndoStepsTest : public test_support::EditorFixture {
 protected:
  UndoStepsTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .folder = "undo_steps_test",
                       .work_in_folder = true,
                       .heap_released = true}) {}
};

struct NoStepCase {
  const char* name;
  const char* inputs;  // after cell (0, 0) is painted
};

class NoStepTest : public UndoStepsTest, public ::testing::WithParamInterface<NoStepCase> {};

TEST_P(NoStepTest, UndoGoesBackOverTheLastStepThatChangedSomething) {
  const std::string script =
      std::string("click 1 1\npasses 2\nsettle\n") + GetParam().inputs + "settle\nundo\nsettle\n";
  const test_support::SessionRun run = test_support::RunWithSteps(script);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.after.size(), 1u);
  EXPECT_EQ(run.undoable[0], 0u);
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh("").state, run.after[0]), "");
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, NoStepTest,
    ::testing::Values(
        NoStepCase{"ClickOnNothing", "click 150 150\npasses 2\n"},
        NoStepCase{"KeyTheLoopIgnores", "key z\nkey F1\n"},
        NoStepCase{"PointerMoves", "move 100 100\nmove 300 10\n"},
        NoStepCase{"RightButton", "move 20 20\npress right\npasses 2\nrelease right\n"},
        NoStepCase{"PaintingTheColourACellHas", "click 1 1\npasses 2\n"},
        NoStepCase{"PickingTheColourInUse", "click 255 135\npasses 2\n"},
        NoStepCase{"Save", "key s\ntype a.pic\nkey Enter\nsettle\n"},
        NoStepCase{"LoadNotFound", "key l\ntype none.pic\nkey Enter\nsettle\nkey z\n"}),
    [](const ::testing::TestParamInfo<NoStepCase>& param) {
      return std::string(param.param.name);
    });

// The rests that moves of the pointer alone lead to show what the rest
// before them showed: nothing of the picture or the screen is hashed there,
// while a click that paints is.
TEST_F(UndoStepsTest, RestsThatOnlyPointerMovesLedToAreNotHashed) {
  struct Hashed {
    int x;
    int y;
  };
  std::vector<Hashed> hashed;  // where the pointer was at each hash
  test_support::SessionRunHooks hooks;
  hooks.program = [&hashed](frontends::SessionSteps::Program& program) {
    const auto note = [&hashed] {
      hashed.push_back({pc::machine().mouse_x2 / 2, pc::machine().mouse_y});
    };
    program.state_hash = [note, inner = program.state_hash](std::uint64_t seed,
                                                            std::uint64_t canvas) {
      note();
      return inner(seed, canvas);
    };
    program.canvas_hash = [note, inner = program.canvas_hash] {
      note();
      return inner();
    };
  };
  std::string script = "click 1 1\npasses 2\nsettle\n";
  for (int i = 0; i < 10; ++i) {
    script +=
        "move " + std::to_string(100 + 10 * i) + " " + std::to_string(150 + i) + "\npasses 2\n";
  }
  script += "settle\nclick 9 5\npasses 2\nsettle\n";
  const test_support::SessionRun run = test_support::RunWithSteps(script, hooks);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.at_rests.size(), 3u);  // the start and the two cells painted
  bool at_second_cell = false;
  for (const Hashed& h : hashed) {
    EXPECT_FALSE(h.y >= 150 && h.y < 160)
        << "hashed with the pointer moved to (" << h.x << ", " << h.y << ")";
    at_second_cell = at_second_cell || (h.x == 9 && h.y == 5);
  }
  EXPECT_TRUE(at_second_cell) << "the rest after the second cell was not looked at";
}

TEST_F(UndoStepsTest, UndoWithNothingToUndoAndRedoWithNothingToRedoLapse) {
  const test_support::SessionRun run =
      test_support::RunWithSteps("undo\nredo\nclick 1 1\npasses 2\nsettle\nredo\nsettle\n");
  ASSERT_EQ(run.status, 2);
  EXPECT_EQ(run.carried_out, 0u);
  ASSERT_EQ(run.after.size(), 3u);
  const test_support::RestState start = test_support::RunFresh("").state;
  EXPECT_EQ(test_support::FirstDifference(start, run.after[0]), "");
  EXPECT_EQ(test_support::FirstDifference(start, run.after[1]), "");
  EXPECT_EQ(test_support::FirstDifference(
                test_support::RunFresh("click 1 1\npasses 2\nsettle\n").state, run.after[2]),
            "");
}

TEST_F(UndoStepsTest, UndoAndRedoGoOneStepAtATime) {
  // Paint, pick colour 16, Tab to BMP, paint: four steps, each undone and
  // redone in turn.
  const char* const steps[] = {"click 1 1\npasses 2\n", "click 259 135\npasses 2\n",
                               "key Tab\nsettle\n", "click 5 1\npasses 2\n"};
  std::string script;
  for (const char* s : steps) script += s;
  script += "settle\nundo\nundo\nundo\nundo\nredo\nredo\nredo\nredo\nsettle\n";
  const test_support::SessionRun run = test_support::RunWithSteps(script);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.after.size(), 8u);
  for (std::size_t a = 0; a < 8; ++a) {
    SCOPED_TRACE("rewind " + std::to_string(a));
    const std::size_t at = a < 4 ? 3 - a : a - 3;  // steps done at that rest
    std::string prefix;
    for (std::size_t s = 0; s < at; ++s) prefix += steps[s];
    EXPECT_EQ(run.undoable[a], at);
    EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh(prefix + "settle\n").state,
                                            run.after[a]),
              "");
  }
}

TEST_F(UndoStepsTest, ANewStepDropsWhatCouldBeRedone) {
  const test_support::SessionRun run = test_support::RunWithSteps(
      "click 1 1\npasses 2\nclick 5 1\npasses 2\nsettle\nundo\nclick 9 1\npasses "
      "2\nsettle\nredo\nsettle\n");
  ASSERT_EQ(run.status, 2);
  EXPECT_EQ(run.carried_out, 1u);
  ASSERT_EQ(run.after.size(), 2u);
  EXPECT_EQ(test_support::FirstDifference(
                test_support::RunFresh("click 1 1\npasses 2\nclick 9 1\npasses 2\nsettle\n").state,
                run.after[1]),
            "");
}

struct PromptCase {
  const char* name;
  const char* command;  // left open: a prompt half typed, or a message waiting
};

class UndoInPromptTest : public UndoStepsTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(UndoInPromptTest, GoesBackToTheRestBeforeTheCommandBegan) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "1\r\n1\r\n9 \r\n"; }
  const std::string before = "click 1 1\npasses 2\nclick 259 135\npasses 2\nsettle\n";
  const test_support::SessionRun run = test_support::RunWithSteps(
      before + GetParam().command + "settle\nundo\nsettle\nundo\nsettle\n");
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.after.size(), 2u);
  EXPECT_FALSE(fs::exists(folder() / "b.pic"));
  // The old picture, the colour picked before the command; then one
  // step further back.
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh(before).state, run.after[0]), "");
  EXPECT_EQ(test_support::FirstDifference(
                test_support::RunFresh("click 1 1\npasses 2\nsettle\n").state, run.after[1]),
            "");
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, UndoInPromptTest,
    ::testing::Values(PromptCase{"NewAtItsSecondSize", "key N\ntype 5\nkey Enter\ntype 7\n"},
                      PromptCase{"NewByTheKeyLine", "click 125 195\ntype 3\n"},
                      PromptCase{"SaveHalfNamed", "key s\ntype b.pi\n"},
                      PromptCase{"LoadNamed", "key l\ntype p.pic\n"},
                      PromptCase{"LoadNotFoundMessage", "key l\ntype none.pic\nkey Enter\n"}),
    [](const ::testing::TestParamInfo<PromptCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(UndoStepsTest, UndoWhileTheButtonIsHeldWaitsForItsRelease) {
  // A drag over cells (1, 1) and (2, 1); undo is asked for as soon as the
  // button is down, and is carried out once it is up: the whole drag goes.
  bool asked = false;
  bool waited = true;    // pending at every pass while the button was down
  bool painted = false;  // the drag painted on meanwhile
  test_support::SessionRunHooks hooks;
  hooks.at_pass = [&](std::uint64_t, frontends::SessionSteps& steps) {
    const bool down = (pc::machine().buttons & 1) != 0;
    if (down && !asked) {
      asked = true;
      steps.request(frontends::Rewind::Undo);
    } else if (down) {
      waited = waited && steps.pending();
      painted = painted || (Paint->Cell[2][1] == 0 && Paint->Cell[1][1] == 0);
    }
  };
  const test_support::SessionRun run = test_support::RunWithSteps(
      "click 1 1\npasses 2\nsettle\nmove 5 5\npress\npasses 20\nmove 9 5\npasses "
      "20\nrelease\npasses "
      "5\nsettle\n",
      hooks);
  ASSERT_EQ(run.status, 2);
  ASSERT_TRUE(asked);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(painted);
  ASSERT_EQ(run.carried_out, 1u);
  ASSERT_EQ(run.after.size(), 1u);
  EXPECT_EQ(test_support::FirstDifference(
                test_support::RunFresh("click 1 1\npasses 2\nsettle\n").state, run.after[0]),
            "");
}

}  // namespace

namespace {

TEST_F(UndoStepsTest, UndoAfterTheEditorEndedGoesBackToItsLastRest) {
  // E ends the editor; an undo then (as the window's Ctrl+Z on its last
  // screen) takes it back to the rest where E was typed, and it goes on.
  const test_support::SessionRun run =
      test_support::RunWithSteps("click 1 1\npasses 2\nkey E\nundo\nsettle\n");
  ASSERT_EQ(run.status, 2) << "the editor should run again after the undo";
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh("click 1 1\npasses 2\n").state,
                                          run.at_stop),
            "");
}

}  // namespace
