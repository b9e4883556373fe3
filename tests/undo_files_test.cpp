// Undo and redo never touch a file: a save in a step that is undone stays
// as it is on disk, a save that redo runs again writes nothing, and a load
// that is run again (to undo the steps after it, or to redo it) reads the
// bytes it read the first time, whatever the file holds now.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/paint_class.h"
#include "support/editor_fixture.h"
#include "support/rest_state.h"
#include "support/script_run.h"
#include "support/session_run.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Paints cell (0, 0), saves as a.pic, paints cell (1, 0): two steps, the
// save within the second (it changes nothing of the rest).
constexpr const char* kPaintSavePaint =
    "click 1 1\npasses 2\n"
    "key s\n"
    "type a.pic\n"
    "key Enter\n"
    "settle\n"
    "click 5 1\npasses 2\n"
    "settle\n";

// A PIC picture of 3 columns and 2 rows: 1 2 3 over 4 5 6.
constexpr const char* kSmallPic = "3\r\n2\r\n1 2 3 \r\n4 5 6 \r\n";

class UndoFilesTest : public test_support::EditorFixture {
 protected:
  UndoFilesTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .folder = "undo_files_test",
                       .work_in_folder = true,
                       .heap_released = true}) {}
};

TEST_F(UndoFilesTest, ASaveInAnUndoneStepStaysAsItIsOnDisk) {
  // The file is changed by someone else before the undo: undoing the steps
  // neither writes it back nor removes it.
  test_support::SessionRunHooks hooks;
  bool saved = false;
  hooks.before_rewind = [&](std::size_t n) {
    if (n != 0) return;
    saved = fs::exists(folder() / "a.pic");
    WriteFile(folder() / "a.pic", "someone else's");
  };
  const test_support::SessionRun run =
      test_support::RunWithSteps(std::string(kPaintSavePaint) + "undo\nundo\nsettle\n", hooks);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.carried_out, 2u);
  EXPECT_TRUE(saved) << "the save did not write a.pic";
  EXPECT_EQ(test_support::ReadFile(folder() / "a.pic"), "someone else's");
  ASSERT_EQ(run.after.size(), 2u);
  fs::remove(folder() / "a.pic");
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh("").state, run.after[1]), "");
}

TEST_F(UndoFilesTest, ASaveThatRedoRunsAgainWritesNothing) {
  test_support::SessionRunHooks hooks;
  hooks.before_rewind = [&](std::size_t n) {
    if (n == 0) fs::remove(folder() / "a.pic");
  };
  const test_support::SessionRun run =
      test_support::RunWithSteps(std::string(kPaintSavePaint) + "undo\nredo\nsettle\n", hooks);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.carried_out, 2u);
  EXPECT_FALSE(fs::exists(folder() / "a.pic"));
  ASSERT_EQ(run.after.size(), 2u);
  // Forward again to where the session was.
  EXPECT_EQ(
      test_support::FirstDifference(test_support::RunFresh(kPaintSavePaint).state, run.after[1]),
      "");
}

TEST_F(UndoFilesTest, ALoadRunAgainReadsTheBytesItReadTheFirstTime) {
  WriteFile(folder() / "p.pic", kSmallPic);
  const std::string load = "key l\ntype p.pic\nkey Enter\nsettle\n";
  // Load (a step), paint (a step); back over the paint, which runs the
  // load again, with the file changed; back over the load and forward
  // again, with the file gone.
  test_support::SessionRunHooks hooks;
  hooks.before_rewind = [&](std::size_t n) {
    if (n == 0) WriteFile(folder() / "p.pic", "1\r\n1\r\n9 \r\n");
    if (n == 1) fs::remove(folder() / "p.pic");
  };
  const test_support::SessionRun run = test_support::RunWithSteps(
      load + "click 1 1\npasses 2\nsettle\nundo\nundo\nredo\nsettle\n", hooks);
  ASSERT_EQ(run.status, 2);
  ASSERT_EQ(run.carried_out, 3u);
  ASSERT_EQ(run.after.size(), 3u);
  for (const std::size_t a : {0u, 2u}) {
    SCOPED_TRACE("after rewind " + std::to_string(a));
    const test_support::RestState& s = run.after[a];
    ASSERT_EQ(s.width, 3);
    ASSERT_EQ(s.height, 2);
    // Column by column: 1 over 4, 2 over 5, 3 over 6.
    EXPECT_EQ(s.cells, (std::vector<std::uint8_t>{1, 4, 2, 5, 3, 6}));
  }
  WriteFile(folder() / "p.pic", kSmallPic);
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh(load).state, run.after[0]), "");
  EXPECT_EQ(test_support::FirstDifference(test_support::RunFresh("").state, run.after[1]), "");
}

}  // namespace
