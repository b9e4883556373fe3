// When the picture is unsaved: a step changed it since the last save or
// load that succeeded, or since the start; undo and redo take the rule
// back and forth with the steps (a save in an undone step is no longer
// part of the session's course, though its file stays).
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "editor/paint_class.h"
#include "support/editor_fixture.h"
#include "support/session_run.h"

namespace {

struct UnsavedCase {
  const char* name;
  const char* inputs;
  bool unsaved;
};
// By its name: GoogleTest would print the struct's bytes, padding and all.
void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

class UnsavedPictureTest : public test_support::EditorFixture,
                           public ::testing::WithParamInterface<UnsavedCase> {
 protected:
  UnsavedPictureTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .folder = "unsaved_picture_test",
                       .work_in_folder = true,
                       .heap_released = true}) {}
};

TEST_P(UnsavedPictureTest, AtTheEndOfTheInputs) {
  { std::ofstream(folder() / "p.pic", std::ios::binary) << "1\r\n1\r\n9 \r\n"; }
  const test_support::SessionRun run =
      test_support::RunWithSteps(std::string(GetParam().inputs) + "settle\npasses 2\n");
  ASSERT_EQ(run.status, 2);
  EXPECT_EQ(run.unsaved, GetParam().unsaved);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, UnsavedPictureTest,
    ::testing::Values(
        UnsavedCase{"AtStart", "", false},
        UnsavedCase{"PickAndFormat", "click 259 135\npasses 2\nkey Tab\nsettle\n", false},
        UnsavedCase{"Painted", "click 1 1\npasses 2\n", true},
        UnsavedCase{"PaintedAndSaved",
                    "click 1 1\npasses 2\nkey s\ntype a.pic\nkey Enter\nsettle\n", false},
        UnsavedCase{"SavedThenPainted",
                    "click 1 1\npasses 2\nkey s\ntype a.pic\nkey Enter\nsettle\nclick 5 1\npasses "
                    "2\n",
                    true},
        UnsavedCase{"SaveThatFailed",
                    "click 1 1\npasses 2\nkey s\ntype no/such/a.pic\nkey Enter\nsettle\nkey z\n",
                    true},
        UnsavedCase{"PaintedBackToWhite",
                    "click 1 1\npasses 2\nclick 319 198\npasses 2\nclick 1 1\npasses 2\n", true},
        UnsavedCase{"PaintedAndNew",
                    "click 1 1\npasses 2\nkey n\ntype 20\nkey Enter\ntype 20\nkey Enter\nsettle\n",
                    true},
        UnsavedCase{"PaintedAndLoaded",
                    "click 1 1\npasses 2\nkey l\ntype p.pic\nkey Enter\nsettle\n", false},
        UnsavedCase{"PaintedAndLoadNotFound",
                    "click 1 1\npasses 2\nkey l\ntype none.pic\nkey Enter\nsettle\nkey z\n", true},
        UnsavedCase{"SaveUndone",
                    "click 1 1\npasses 2\nkey s\ntype a.pic\nkey Enter\nsettle\nundo\n", false},
        UnsavedCase{"PaintAfterSaveUndone",
                    "click 1 1\npasses 2\nkey s\ntype a.pic\nkey Enter\nsettle\nclick 5 1\npasses "
                    "2\nundo\n",
                    true},
        UnsavedCase{"PaintUndoneAndRedone", "click 1 1\npasses 2\nundo\nredo\n", true}),
    [](const ::testing::TestParamInfo<UnsavedCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
