// The editor's view of its state for the front ends: the canvas's size,
// the colour, the format, and a checksum that follows every cell the
// pointer can paint; no canvas while New asks for the next one's size.
#include "editor/editor_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "platform/frontend.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace {

class EditorViewTest : public test_support::EditorFixture {
 protected:
  EditorViewTest() : EditorFixture({.canvas = test_support::EditorSetup::Canvas{50, 45}}) {}
};

TEST_F(EditorViewTest, TellsTheSizeColourAndFormat) {
  PaintClass::CurrentColor = 200;
  FileType = 1;
  const editor::View v = editor::view();
  EXPECT_TRUE(v.has_canvas);
  EXPECT_EQ(v.width, 50);
  EXPECT_EQ(v.height, 45);
  EXPECT_EQ(v.colour, 200);
  EXPECT_EQ(v.format, 1);
}

TEST_F(EditorViewTest, TellsNoCanvasWithoutOne) {
  delete Paint;
  Paint = nullptr;
  PaintClass::CurrentColor = 9;
  const editor::View v = editor::view();
  EXPECT_FALSE(v.has_canvas);
  EXPECT_EQ(v.colour, 9);
}

TEST_F(EditorViewTest, TheChecksumFollowsEveryPaintableCell) {
  // Each of the 40 x 40 cells shown magnified, painted in turn and back:
  // each gives a checksum of its own, and painting it back gives the
  // first one again.
  const std::uint64_t blank = editor::view().cells;
  std::set<std::uint64_t> seen{blank};
  for (int cx = 0; cx < 40; ++cx) {
    for (int cy = 0; cy < 40; ++cy) {
      Paint->Cell[cx][cy] = 3;
      seen.insert(editor::view().cells);
      Paint->Cell[cx][cy] = 15;
      ASSERT_EQ(editor::view().cells, blank) << "cell (" << cx << ", " << cy << ") painted back";
    }
  }
  EXPECT_EQ(seen.size(), 1u + 40u * 40u);
}

TEST_F(EditorViewTest, TheChecksumTellsCanvasesOfOtherSizesApart) {
  std::set<std::uint64_t> seen;
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{
           {1, 1}, {2, 1}, {1, 2}, {40, 40}, {41, 40}, {40, 41}, {50, 45}}) {
    NewCanvas(w, h);
    seen.insert(editor::view().cells);
  }
  EXPECT_EQ(seen.size(), 7u);
}

// Records, at every read of the key buffer, whether the editor has a canvas.
class CanvasWatch final : public pc::Frontend {
 public:
  void poll(pc::PollKind kind) override {
    if (kind == pc::PollKind::KeyStatus) had_canvas.insert(editor::view().has_canvas);
  }
  void delay(unsigned) override {}
  void exiting(int) override {}
  std::set<bool> had_canvas;
};

TEST_F(EditorViewTest, NoCanvasWhileNewAsksForTheSize) {
  CanvasWatch watch;
  pc::set_frontend(&watch);
  for (const std::uint16_t key : {0x0837, 0x1C0D, 0x0433, 0x1C0D}) ASSERT_TRUE(pc::push_key(key));
  New();  // 7, Enter, 3, Enter
  EXPECT_EQ(watch.had_canvas, std::set<bool>{false});
  const editor::View v = editor::view();
  EXPECT_TRUE(v.has_canvas);
  EXPECT_EQ(v.width, 7);
  EXPECT_EQ(v.height, 3);
}

}  // namespace
