// The PIC text format: the writer's exact bytes, the reader's handling of
// white space, signs and large numbers, every rejection of a header with
// the canvas left as it was, and the round trip.
//
// A rejection is seen on the screen: the reader shows its message with
// ErrorMsg, which draws it centred at y 132 in the current colour (15) and
// then waits for a key. Each test queues that key beforehand and takes a
// picture of the screen at the first key poll, so the message is checked
// pixel for pixel against the console font before the redraw removes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/key_poll_camera.h"
#include "support/screen_diff.h"

namespace {

using test_support::Screen;

constexpr std::uint16_t kEnterKey = 0x1C0D;
constexpr char kNotPic[] = "Not a PIC file format";

using test_support::KeyPollCamera;

// Names each parameterised case after its `name` field.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

const std::uint8_t* Name(const std::string& path) {
  return reinterpret_cast<const std::uint8_t*>(path.c_str());
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

class PicFileTest : public test_support::EditorFixture {
 protected:
  PicFileTest() : EditorFixture({.frontend = &camera_, .folder = "pic_file_test"}) {}

  std::string WriteFile(const std::string& name, const std::string& content) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A canvas of w x h whose cells are given row by row from the top; cells
  // past the end of `cells` keep 15.
  static void MakeCanvas(int w, int h, const std::vector<int>& cells) {
    NewCanvas(w, h);
    ASSERT_NE(Paint, nullptr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      Paint->Cell[i % static_cast<std::size_t>(w)][i / static_cast<std::size_t>(w)] =
          static_cast<std::uint8_t>(cells[i]);
    }
  }

  static void ExpectCanvas(int w, int h, const std::vector<int>& cells) {
    ASSERT_NE(Paint, nullptr);
    ASSERT_EQ(Paint->x, w);
    ASSERT_EQ(Paint->y, h);
    for (int cy = 0; cy < h; ++cy) {
      for (int cx = 0; cx < w; ++cx) {
        const std::size_t i = static_cast<std::size_t>(cy * w + cx);
        const int expected = i < cells.size() ? cells[i] : 15;
        ASSERT_EQ(Paint->Cell[cx][cy], expected) << "cell (" << cx << ", " << cy << ")";
      }
    }
  }

  // Loads `path` and checks that it was turned down with "Not a PIC file
  // format" and that the canvas shown before is still the current one.
  void ExpectRejected(const std::string& path) {
    const std::vector<int> cells = {1, 2, 3, 4, 5, 6};
    MakeCanvas(3, 2, cells);
    PaintClass::CurrentColor = 99;  // a new canvas would set it to 0
    const PaintClass* before = Paint;
    Screen expected = test_support::CaptureScreen();
    test_support::PutText(expected, 159 - 4 * static_cast<int>(std::strlen(kNotPic)), 132, kNotPic,
                          15);
    ASSERT_TRUE(pc::push_key(kEnterKey));

    LoadPicFile(Name(path));

    EXPECT_EQ(Paint, before);
    EXPECT_EQ(PaintClass::CurrentColor, 99);
    ExpectCanvas(3, 2, cells);
    ASSERT_TRUE(camera_.taken()) << "no message was shown";
    EXPECT_TRUE(test_support::SameScreen(expected, camera_.screen()));
    EXPECT_EQ(pc::keys_waiting(), 1) << "the key that ended the message must stay queued";
  }

  KeyPollCamera camera_;
};

// --- Writer -----------------------------------------------------------------

struct WriteCase {
  const char* name;
  int w, h;
  std::vector<int> cells;  // row by row from the top
  std::string expected;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class PicWriteTest : public PicFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(PicWriteTest, WritesExactBytes) {
  const WriteCase& c = GetParam();
  MakeCanvas(c.w, c.h, c.cells);
  const std::string path = PathOf("out.pic");
  ASSERT_TRUE(pc::push_key(kEnterKey));  // so a stray message cannot hang the test

  SavePicFile(Name(path));

  EXPECT_EQ(ReadFile(path), c.expected);
  EXPECT_FALSE(camera_.taken()) << "a successful save shows no message";
  EXPECT_EQ(pc::keys_waiting(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicWriteTest,
    ::testing::Values(
        WriteCase{"TwoByOne",
                  2,
                  1,
                  {7, 12},
                  Bytes({0x32, 0x0D, 0x0A, 0x31, 0x0D, 0x0A, 0x37, 0x20, 0x20, 0x31, 0x32, 0x20,
                         0x20, 0x0D, 0x0A})},
        WriteCase{"OneByOneBlack",
                  1,
                  1,
                  {0},
                  Bytes({0x31, 0x0D, 0x0A, 0x31, 0x0D, 0x0A, 0x30, 0x20, 0x20, 0x0D, 0x0A})},
        WriteCase{"ThreeByTwo",
                  3,
                  2,
                  {255, 0, 9, 100, 15, 1},
                  "3\r\n2\r\n255  0  9  \r\n100  15  1  \r\n"},
        WriteCase{"NoColumnsOneEmptyLinePerRow", 0, 3, {}, "0\r\n3\r\n\r\n\r\n\r\n"},
        WriteCase{"NoRowsHeaderOnly", 4, 0, {}, "4\r\n0\r\n"},
        WriteCase{"NewCanvasAllFifteen", 2, 2, {}, "2\r\n2\r\n15  15  \r\n15  15  \r\n"}),
    CaseName());

TEST_F(PicFileTest, WriterReplacesLongerFile) {
  const std::string path = WriteFile("old.pic", std::string(500, 'x'));
  MakeCanvas(1, 1, {3});
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SavePicFile(Name(path));
  EXPECT_EQ(ReadFile(path), "1\r\n1\r\n3  \r\n");
}

// --- Reader: accepted files ---------------------------------------------------

struct ReadCase {
  const char* name;
  std::string content;
  int w, h;
  std::vector<int> cells;  // row by row from the top; the rest must be 15
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class PicReadTest : public PicFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(PicReadTest, LoadsCanvas) {
  const ReadCase& c = GetParam();
  const std::string path = WriteFile("in.pic", c.content);
  MakeCanvas(2, 2, {9, 9, 9, 9});
  PaintClass::CurrentColor = 99;
  ASSERT_TRUE(pc::push_key(kEnterKey));

  LoadPicFile(Name(path));

  ExpectCanvas(c.w, c.h, c.cells);
  EXPECT_EQ(PaintClass::CurrentColor, 0) << "the canvas must be a newly constructed one";
  EXPECT_FALSE(camera_.taken()) << "an accepted file shows no message";
  EXPECT_EQ(pc::keys_waiting(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicReadTest,
    ::testing::Values(
        ReadCase{"WriterLayout", "2\r\n1\r\n7  12  \r\n", 2, 1, {7, 12}},
        ReadCase{"AllOnOneLine", "3 2 1 2 3 4 5 6", 3, 2, {1, 2, 3, 4, 5, 6}},
        ReadCase{"LineFeedsOnly", "3\n2\n1  2  3  \n4  5  6  \n", 3, 2, {1, 2, 3, 4, 5, 6}},
        ReadCase{
            "EveryKindOfWhiteSpace", "\r\n\t 3\t2\v1\f2\r3 \t 4\n\n5 6", 3, 2, {1, 2, 3, 4, 5, 6}},
        ReadCase{"HeaderOnlyKeepsFifteen", "3 2", 3, 2, {}},
        ReadCase{"LowEightBits", "3 1 255 256 300", 3, 1, {255, 0, 44}},
        ReadCase{"AboveSixteenBits", "3 1 65536 65836 99999999999999999999", 3, 1, {0, 44, 255}},
        ReadCase{"SignedCells", "3 1 -1 +7 -256", 3, 1, {255, 7, 0}},
        ReadCase{"LetterStopsTheRest", "2 2 1 2 x 4", 2, 2, {1, 2}},
        ReadCase{"LetterRightAfterDigits", "2 1 7x 9", 2, 1, {7}},
        ReadCase{"SignWithoutDigitsStopsTheRest", "3 1 1 - 5", 3, 1, {1}},
        ReadCase{"NumbersAfterLastCellIgnored", "1 1 5 6 7", 1, 1, {5}},
        ReadCase{"SignAndLeadingZerosInHeader", "+0002 01 9 8", 2, 1, {9, 8}},
        ReadCase{"LargestHeight", "1 32767 5", 1, 32767, {5}}),
    CaseName());

TEST_F(PicFileTest, LoadedCanvasIsDrawnBlankBeforeItsCellsAreRead) {
  const std::string path = WriteFile("in.pic", "2 1 4 4");
  MakeCanvas(3, 3, {});
  ASSERT_TRUE(pc::push_key(kEnterKey));
  LoadPicFile(Name(path));
  // The construction drew the new canvas with every cell 15; the cells came after.
  EXPECT_TRUE(test_support::SameScreen(
      test_support::ExpectedEditorScreen(test_support::CanvasModel::Filled(2, 1, 15)),
      test_support::CaptureScreen()));
  ExpectCanvas(2, 1, {4, 4});
}

// --- Reader: rejected headers -----------------------------------------------

struct RejectCase {
  const char* name;
  std::string content;
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class PicRejectTest : public PicFileTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(PicRejectTest, KeepsCanvasAndShowsMessage) {
  ExpectRejected(WriteFile("bad.pic", GetParam().content));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicRejectTest,
    ::testing::Values(RejectCase{"EmptyFile", ""}, RejectCase{"OnlyWhiteSpace", " \r\n\t"},
                      RejectCase{"ZeroWidth", "0 5 1 1 1 1 1"}, RejectCase{"ZeroHeight", "5 0"},
                      RejectCase{"MinusOneWidth", "-1 5"}, RejectCase{"MinusOneHeight", "5 -1"},
                      RejectCase{"MinusZeroWidth", "-0 1 1"},
                      RejectCase{"WidthJustAboveSigned", "32768 1 1"},
                      RejectCase{"HeightJustAboveSigned", "1 32768 1"},
                      RejectCase{"WidthSixteenBitsAllSet", "65535 1 1"},
                      // 65537 and -65535 are 1 in 16 bits, but no size is above 32767.
                      RejectCase{"WidthWrappingToOne", "65537 1 1"},
                      RejectCase{"HeightWrappingToOne", "1 65537 1"},
                      RejectCase{"NegativeWrappingToOne", "-65535 1 1"},
                      RejectCase{"HugeWidth", "99999999999 1 1"},
                      RejectCase{"LetterForWidth", "x 5 1"}, RejectCase{"WidthOnly", "5"},
                      RejectCase{"LetterForHeight", "5 x 5"},
                      RejectCase{"SignAloneForWidth", "- 5 5 1"},
                      RejectCase{"BinaryFile", Bytes({0x42, 0x4D, 0x36, 0x04, 0x00, 0x00})}),
    CaseName());

TEST_F(PicFileTest, MissingFileIsRejected) { ExpectRejected(PathOf("no-such.pic")); }

TEST_F(PicFileTest, FolderIsRejected) { ExpectRejected(folder().string()); }

TEST_F(PicFileTest, SavedFileWithNoColumnsIsRejected) {
  MakeCanvas(0, 2, {});
  const std::string path = PathOf("empty.pic");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SavePicFile(Name(path));
  ASSERT_EQ(ReadFile(path), "0\r\n2\r\n\r\n\r\n");
  ASSERT_FALSE(camera_.taken());
  pc::bioskey(0);  // the key queued against a stray message
  ExpectRejected(path);
}

// --- Round trip ---------------------------------------------------------------

TEST_F(PicFileTest, EveryColourSurvivesSaveAndLoad) {
  std::vector<int> cells(17 * 16);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int>((i * 7 + 3) % 256);
  MakeCanvas(17, 16, cells);
  const std::string path = PathOf("round.pic");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SavePicFile(Name(path));
  MakeCanvas(1, 1, {0});
  LoadPicFile(Name(path));
  ExpectCanvas(17, 16, cells);
  EXPECT_FALSE(camera_.taken());
}

}  // namespace
