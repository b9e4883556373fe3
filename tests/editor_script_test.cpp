// The editor end to end under the headless runner: start-up, painting, both
// colour picks, a canvas larger than the screen shows, and the ways to end.
// Every dump is compared with the screen the layout describes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::ReadDump;
using test_support::RunScript;
using test_support::SameScreen;
using test_support::ScratchDir;

// A canvas model whose cells are 15 but for the ones painted.
CanvasModel Painted(int x, int y, std::map<std::pair<int, int>, std::uint8_t> cells) {
  CanvasModel model = CanvasModel::Filled(x, y);
  model.cell = [cells = std::move(cells)](int cx, int cy) -> std::uint8_t {
    const auto it = cells.find({cx, cy});
    return it == cells.end() ? 15 : it->second;
  };
  return model;
}

TEST(EditorScript, StartUpShowsTheBlankCanvas) {
  ScratchDir dir;
  const auto result = RunScript(dir, "dump start.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(
      SameScreen(ExpectedEditorScreen(CanvasModel::Filled(20, 20)), ReadDump(dir / "start.bin")));
}

TEST(EditorScript, ClicksPaintTheCellUnderThePointer) {
  ScratchDir dir;
  // The first colour is 0; a click in the gap right of or below a square
  // paints that square; x 80 is past the 20 x 20 canvas.
  const auto result = RunScript(dir,
                                "click 3 3\n"
                                "click 4 4\n"
                                "click 11 2\n"
                                "click 8 79\n"
                                "click 80 10\n"
                                "dump painted.bin\n"
                                "key e\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const auto expected = Painted(20, 20, {{{0, 0}, 0}, {{1, 1}, 0}, {{2, 0}, 0}, {{2, 19}, 0}});
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(expected), ReadDump(dir / "painted.bin")));
}

TEST(EditorScript, HoldingTheButtonPaintsAlongThePointer) {
  ScratchDir dir;
  const auto result = RunScript(dir,
                                "move 0 40\npress\npasses 3\n"
                                "move 4 40\npasses 3\n"
                                "move 8 40\npasses 3\nrelease\n"
                                "move 12 40\npasses 3\n"
                                "dump held.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const auto expected = Painted(20, 20, {{{0, 10}, 0}, {{1, 10}, 0}, {{2, 10}, 0}});
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(expected), ReadDump(dir / "held.bin")));
}

// Each pick is followed by a click on the next cell of row 0, which then
// shows the painting colour the pick left; a click that picks nothing
// leaves the colour of the pick before it.
TEST(EditorScript, BothColourBarsPickTheSwatchUnderThePointer) {
  struct Pick {
    int x, y;
    int colour;  // the painting colour afterwards
  };
  const std::vector<Pick> picks = {
      {259, 135, 16},                    // colour bar: column 1, row 0
      {255, 139, 1},                     // column 0, row 1
      {318, 198, 255}, {254, 150, 255},  // the frame's left column picks nothing
      {300, 140, 177},                   // column 11, row 1
      {319, 150, 177},                   // the frame's right column picks nothing
      {255, 135, 0},   {300, 199, 0},    // the frame's bottom row picks nothing
      {271, 87, 5},                      // defined colours: column 1, row 1
      {255, 80, 5},                      // x 255 is left of the defined-colour region
      {318, 134, 15},  {260, 71, 15},    // y 71 is above it
      {256, 72, 0},    {271, 80, 4},     // a grid line belongs to the swatch on its left
      {319, 100, 4},                     // x 319 is right of it
      {300, 134, 11},                    // the frame's top row is the defined bar's bottom line
  };
  std::string script;
  std::map<std::pair<int, int>, std::uint8_t> cells;
  for (std::size_t i = 0; i < picks.size(); ++i) {
    script += "click " + std::to_string(picks[i].x) + " " + std::to_string(picks[i].y) + "\n";
    script += "click " + std::to_string(4 * i + 1) + " 1\n";
    cells[{static_cast<int>(i), 0}] = static_cast<std::uint8_t>(picks[i].colour);
  }
  script += "dump picks.bin\nkey E\n";
  ScratchDir dir;
  const auto result = RunScript(dir, script);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(
      SameScreen(ExpectedEditorScreen(Painted(20, 20, cells)), ReadDump(dir / "picks.bin")));
}

TEST(EditorScript, ACanvasLargerThanTheScreenShowsItsFirstFortyColumnsAndRows) {
  ScratchDir dir;
  // Clicks from x or y 160 on paint nothing; (156, 156) is cell (39, 39).
  const auto result = RunScript(dir,
                                "key N\ntype 50\nkey Enter\ntype 50\nkey Enter\nsettle\n"
                                "click 156 156\nclick 160 10\nclick 10 160\n"
                                "dump big.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(Painted(50, 50, {{{39, 39}, 0}})),
                         ReadDump(dir / "big.bin")));
}

TEST(EditorScript, WaysToEndTheEditor) {
  struct Case {
    const char* script;
    int status;  // 2: the editor was still running when the script ended
  };
  const Case cases[] = {
      {"key E\n", 0},         // E
      {"key e\n", 0},         // or e
      {"key Esc\n", 0},       // a tap of Esc is seen by the port test
      {"hold Esc\n", 0},      // Esc held
      {"click 39 191\n", 0},  // Exit, its slot's corners
      {"click 0 199\n", 0},   //
      {"click 20 195\n", 0},  //
      {"click 39 190\n", 2},  // above the key line
      {"click 40 250\n", 2},  // off the screen: malformed
      {"key x\n", 2},         // other keys
      {"key Enter\n", 2},     //
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const auto result = RunScript(dir, c.script);
    EXPECT_EQ(result.status, c.status) << c.script << result.err;
  }
}

}  // namespace
