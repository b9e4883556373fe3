// The canvas and the editor screen: what a construction draws for canvases
// of various sizes, a redraw of painted cells, the settings a construction
// resets, and the end of the program when a canvas's memory cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "GMODE_13/GMODE_13.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/screen_diff.h"

namespace {

using test_support::CanvasModel;
using test_support::CaptureScreen;
using test_support::ExpectedEditorScreen;
using test_support::SameScreen;

class CanvasScreenTest : public test_support::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    FileType = 0;
  }
};

// --- Construction draws the screen ---------------------------------------------

struct SizeCase {
  const char* name;
  std::int16_t x;
  std::int16_t y;
};

const SizeCase kSizes[] = {
    {"StartCanvas20x20", 20, 20},
    {"OneCell", 1, 1},
    {"Exactly40x40", 40, 40},
    {"MagnifiedStopsAt40x40", 41, 41},
    {"PreviewStopsAtTheScreensBottom", 10, 300},
    {"WideAndFlat", 300, 2},
    {"NoColumns", 0, 5},
    {"NoRows", 5, 0},
    {"NegativeSize", -3, -3},
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class CanvasSizeTest : public CanvasScreenTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CanvasSizeTest, NewCanvasIsWhiteOnTheEditorScreen) {
  Paint = new PaintClass(GetParam().x, GetParam().y);
  ASSERT_NE(Paint, nullptr);
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(CanvasModel::Filled(GetParam().x, GetParam().y, 15)),
                         CaptureScreen()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CanvasSizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(CanvasScreenTest, KeyLineShowsTheSelectedFormat) {
  FileType = 1;
  Paint = new PaintClass(20, 20);
  EXPECT_TRUE(
      SameScreen(ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 1)), CaptureScreen()));
}

TEST_F(CanvasScreenTest, EveryCellStartsAsColourFifteen) {
  Paint = new PaintClass(3, 70);
  ASSERT_EQ(Paint->x, 3);
  ASSERT_EQ(Paint->y, 70);
  for (int cx = 0; cx < 3; ++cx) {
    for (int cy = 0; cy < 70; ++cy) ASSERT_EQ(Paint->Cell[cx][cy], 15) << cx << ", " << cy;
  }
}

TEST_F(CanvasScreenTest, SetCellStoresTheLowByteEverywhere) {
  Paint = new PaintClass(4, 6);
  Paint->SetCell(256 + 200);
  for (int cx = 0; cx < 4; ++cx) {
    for (int cy = 0; cy < 6; ++cy) ASSERT_EQ(Paint->Cell[cx][cy], 200) << cx << ", " << cy;
  }
}

// --- Redraw of painted cells ---------------------------------------------------

// A different colour for neighbouring cells, every colour index somewhere
// across the canvas, black and the frame's white among them.
std::uint8_t Varied(int cx, int cy) { return static_cast<std::uint8_t>(cx * 7 + cy * 13 + 1); }

TEST_F(CanvasScreenTest, RedrawShowsEveryCellMagnifiedAndInThePreview) {
  // 45 x 60: the magnified view is cut at 40 x 40, the preview at 40 columns
  // but not at 40 rows.
  Paint = new PaintClass(45, 60);
  for (int cx = 0; cx < 45; ++cx) {
    for (int cy = 0; cy < 60; ++cy) Paint->Cell[cx][cy] = Varied(cx, cy);
  }
  Paint->RefreshScreen();
  CanvasModel model = CanvasModel::Filled(45, 60);
  model.cell = Varied;
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(model), CaptureScreen()));
}

TEST_F(CanvasScreenTest, RedrawClearsWhatWasOnTheScreen) {
  Paint = new PaintClass(2, 3);
  Paint->Cell[1][2] = 4;
  Paint->Cell[0][0] = 0;
  wsetcolor(9);
  wbar(0, 0, 319, 199);
  Paint->RefreshScreen();
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(CanvasModel::FromColumns({{0, 15, 15}, {15, 15, 4}})),
                         CaptureScreen()));
}

TEST_F(CanvasScreenTest, RedrawKeepsThePointersHideCount) {
  minit();
  mon();
  Paint = new PaintClass(5, 5);
  EXPECT_TRUE(pc::pointer_shown()) << "shown before, shown after";
  moff();
  Paint->RefreshScreen();
  EXPECT_FALSE(pc::pointer_shown()) << "inside the caller's own hide";
  mon();
  EXPECT_TRUE(pc::pointer_shown());
}

// --- Settings reset by a construction ------------------------------------------

TEST_F(CanvasScreenTest, ConstructionResetsTheSettingsBeforeItDraws) {
  PaintClass::CurrentColor = 99;
  PaintClass::MinimizedLeft = 5;
  PaintClass::MinimizedTop = 7;
  for (std::int16_t& c : DefinedColor) c = 200;
  Paint = new PaintClass(20, 20);
  EXPECT_EQ(PaintClass::CurrentColor, 0);
  EXPECT_EQ(PaintClass::MinimizedLeft, 202);
  EXPECT_EQ(PaintClass::MinimizedTop, 0);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(DefinedColor[k], k) << "defined colour " << k;
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(CanvasModel::Filled(20, 20)), CaptureScreen()));
}

TEST_F(CanvasScreenTest, ReplacingTheCanvasResetsThePaintingColourAgain) {
  Paint = new PaintClass(20, 20);
  PaintClass::CurrentColor = 77;
  ReplaceCanvas(7, 9);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->x, 7);
  EXPECT_EQ(Paint->y, 9);
  EXPECT_EQ(PaintClass::CurrentColor, 0);
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(CanvasModel::Filled(7, 9)), CaptureScreen()));
}

// --- A canvas whose memory cannot be had ---------------------------------------

// A file that a death test's child writes its standard output to, named
// after the test so that the child (which runs the test again) finds the
// same name.
std::string OutputFile(const char* tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." + tag;
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised tests have slashes in their names
  }
  return (std::filesystem::path(::testing::TempDir()) / (name + ".out")).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Constructs a canvas of x by y with the heap's `failing`th request from now
// failing, its standard output going to `path`; returns only if the
// construction does.
void ConstructWithFailingRequest(const std::string& path, std::uint64_t failing, std::int16_t x,
                                 std::int16_t y) {
  if (std::freopen(path.c_str(), "w", stdout) == nullptr) {
    std::perror(path.c_str());
    std::abort();
  }
  pc::heap_fail_after(failing);
  Paint = new PaintClass(x, y);
}

struct FailureCase {
  const char* name;
  std::uint64_t failing;  // the heap request that fails: 1 the object, 2 the column table
  std::int16_t x;
  std::int16_t y;
};

const FailureCase kFailures[] = {
    {"ColumnTable", 2, 300, 400},
    {"FirstColumn", 3, 300, 400},
    {"MiddleColumn", 3 + 150, 300, 400},
    {"LastColumn", 3 + 299, 300, 400},
    {"TooWideForTheColumnTable", 0, 16384, 1},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CanvasMemoryTest : public CanvasScreenTest,
                         public ::testing::WithParamInterface<FailureCase> {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CanvasScreenTest::SetUp();
  }
};

TEST_P(CanvasMemoryTest, EndsInTextModeWithTheMessageAndStatusOne) {
  const FailureCase& f = GetParam();
  const std::string path = OutputFile("stdout");
  std::filesystem::remove(path);
  EXPECT_EXIT(ConstructWithFailingRequest(path, f.failing, f.x, f.y), ::testing::ExitedWithCode(1),
              "");
  std::ostringstream message;
  message << "Sorry, not enough memory to make " << f.x << " * " << f.y << " image";
  // Console text reaches the standard output only in text mode.
  EXPECT_EQ(ReadFile(path), message.str());
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Failures, CanvasMemoryTest, ::testing::ValuesIn(kFailures),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(CanvasScreenTest, WidestCanvasTheColumnTableCanHoldIsMade) {
  Paint = new PaintClass(16383, 1);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->Cell[16382][0], 15);
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(CanvasModel::Filled(16383, 1)), CaptureScreen()));
}

}  // namespace
