// The 8-bit BMP format: the writer's exact bytes, the reader's use of the
// header's offsets and colour count, RLE8 decoding with its clipping, the
// size checks made before any memory is taken, every rejection with its
// message and the canvas left as it was, the nearest-colour rule and the
// round trip.
//
// Test files are built here from the layout (little-endian fields at their
// offsets); expected cells follow from the documented rules. A rejection
// is seen on the screen: ErrorMsg draws its message centred at y 132 in
// colour 15 and waits for a key, which each test queues beforehand; the
// screen is captured at the first key poll, before the redraw.
#include <gtest/gtest.h>

#include <array>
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
#include "picture_files/nearest_colour.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/vga_palette.h"
#include "support/bmp_bytes.h"
#include "support/editor_fixture.h"
#include "support/key_poll_camera.h"
#include "support/screen_diff.h"

namespace {

using test_support::Bytes;
using test_support::Screen;

constexpr std::uint16_t kEnterKey = 0x1C0D;
constexpr char kNotBmp[] = "Not a BMP file format";
constexpr char kNot8Bit[] = "Sorry, not a 8-bit BMP";
constexpr char kNoMemory[] = "Sorry, not enough memory";

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

using test_support::KeyPollCamera;

using test_support::BmpFields;
using test_support::BuildBmp;
using test_support::Put16;
using test_support::Put32;
using test_support::Rgb;

// The screen palette as mode 13h loads it: 6-bit DAC values times 4.
Rgb ScreenColour(int k) {
  static const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  const std::size_t i = 3 * static_cast<std::size_t>(k);
  return {static_cast<std::uint8_t>(4 * dac[i]), static_cast<std::uint8_t>(4 * dac[i + 1]),
          static_cast<std::uint8_t>(4 * dac[i + 2])};
}

// The screen colour a file colour equal to screen colour k comes back as:
// the lowest index holding the same colour (distance 0, ties to the lowest).
int LowestIndexOf(Rgb c) {
  for (int k = 0; k < 256; ++k) {
    const Rgb s = ScreenColour(k);
    if (s.r == c.r && s.g == c.g && s.b == c.b) return k;
  }
  return -1;
}

// A colour table whose entry i is screen colour i.
std::vector<Rgb> ScreenTable(std::size_t entries = 256) {
  std::vector<Rgb> t;
  for (std::size_t i = 0; i < entries; ++i) t.push_back(ScreenColour(static_cast<int>(i)));
  return t;
}

// The cell that file index v becomes with ScreenTable: the lowest index of
// its colour.
int Mapped(int v) { return LowestIndexOf(ScreenColour(v)); }

const std::uint8_t* Name(const std::string& path) {
  return reinterpret_cast<const std::uint8_t*>(path.c_str());
}

class BmpFileTest : public test_support::EditorFixture {
 protected:
  BmpFileTest() : EditorFixture({.frontend = &camera_, .folder = "bmp_file_test"}) {}

  std::string WriteFile(const std::string& name, const Bytes& content) const {
    const std::string path = PathOf(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return path;
  }

  static Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // A canvas of w x h with cell (cx, cy) = cell(cx, cy).
  template <class CellFn>
  static void MakeCanvas(int w, int h, CellFn cell) {
    NewCanvas(w, h);
    ASSERT_NE(Paint, nullptr);
    for (int cx = 0; cx < w; ++cx) {
      for (int cy = 0; cy < h; ++cy) Paint->Cell[cx][cy] = static_cast<std::uint8_t>(cell(cx, cy));
    }
  }

  // `cells` row by row from the top.
  static void ExpectCanvas(int w, int h, const std::vector<int>& cells) {
    ASSERT_NE(Paint, nullptr);
    ASSERT_EQ(Paint->x, w);
    ASSERT_EQ(Paint->y, h);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(w * h));
    for (int cy = 0; cy < h; ++cy) {
      for (int cx = 0; cx < w; ++cx) {
        ASSERT_EQ(Paint->Cell[cx][cy], cells[static_cast<std::size_t>(cy * w + cx)])
            << "cell (" << cx << ", " << cy << ")";
      }
    }
  }

  // Loads `path` with the heap request `fail_request` failing (0: none) and
  // checks the rejection: `message` drawn over the screen as it was, the
  // canvas shown before still current, the key still queued, and exactly
  // `heap_requests` requests made.
  void ExpectRejected(const std::string& path, const char* message, std::uint64_t fail_request,
                      std::uint64_t heap_requests) {
    MakeCanvas(3, 2, [](int cx, int cy) { return 40 + cx + 3 * cy; });
    PaintClass::CurrentColor = 99;  // a new canvas would set it to 0
    const PaintClass* before = Paint;
    Screen expected = test_support::CaptureScreen();
    test_support::PutText(expected, 159 - 4 * static_cast<int>(std::strlen(message)), 132, message,
                          15);
    ASSERT_TRUE(pc::push_key(kEnterKey));
    const std::uint64_t requests = pc::heap_requests();
    pc::heap_fail_after(fail_request);

    LoadBmpFile(Name(path));

    pc::heap_fail_after(0);
    EXPECT_EQ(pc::heap_requests() - requests, heap_requests);
    EXPECT_EQ(Paint, before);
    EXPECT_EQ(PaintClass::CurrentColor, 99);
    ExpectCanvas(3, 2, {40, 41, 42, 43, 44, 45});
    ASSERT_TRUE(camera_.taken()) << "no message was shown";
    EXPECT_TRUE(test_support::SameScreen(expected, camera_.screen()));
    EXPECT_EQ(pc::keys_waiting(), 1) << "the key that ended the message must stay queued";
  }

  // Loads `path` and checks that it was accepted without a message.
  void LoadAccepted(const std::string& path) {
    MakeCanvas(2, 2, [](int, int) { return 9; });
    PaintClass::CurrentColor = 99;
    ASSERT_TRUE(pc::push_key(kEnterKey));
    LoadBmpFile(Name(path));
    EXPECT_FALSE(camera_.taken()) << "an accepted file shows no message";
    EXPECT_EQ(pc::keys_waiting(), 1);
    EXPECT_EQ(PaintClass::CurrentColor, 0) << "the canvas must be a newly constructed one";
  }

  KeyPollCamera camera_;
};

// --- Writer -----------------------------------------------------------------

// The 54 header bytes this system writes for a w x h canvas.
Bytes ExpectedHeader(std::uint32_t w, std::uint32_t h) {
  const std::uint32_t stride = w % 4 != 0 ? (w / 4 + 1) * 4 : w;
  Bytes b(54, 0);
  b[0] = 0x42;
  b[1] = 0x4D;
  Put32(b, 2, 1078 + stride * h);
  Put32(b, 10, 1078);
  Put32(b, 14, 40);
  Put32(b, 18, w);
  Put32(b, 22, h);
  Put16(b, 26, 1);
  Put16(b, 28, 8);
  Put32(b, 34, stride * h);
  Put32(b, 38, 4730);
  Put32(b, 42, 4720);
  return b;
}

struct WriteCase {
  const char* name;
  int w, h;
};
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class BmpWriteTest : public BmpFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(BmpWriteTest, WritesExactBytes) {
  const WriteCase& c = GetParam();
  const auto cell = [](int cx, int cy) { return (cx * 37 + cy * 11 + 1) % 256; };
  MakeCanvas(c.w, c.h, cell);
  const std::string path = PathOf("out.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));  // so a stray message cannot hang the test

  SaveBmpFile(Name(path));

  Bytes expected = ExpectedHeader(static_cast<std::uint32_t>(c.w), static_cast<std::uint32_t>(c.h));
  for (int k = 0; k < 256; ++k) {
    const Rgb s = ScreenColour(k);
    expected.insert(expected.end(), {s.b, s.g, s.r, 0});
  }
  const int stride = (c.w + 3) / 4 * 4;
  for (int cy = c.h - 1; cy >= 0; --cy) {
    for (int cx = 0; cx < stride; ++cx)
      expected.push_back(cx < c.w ? static_cast<std::uint8_t>(cell(cx, cy)) : 0);
  }
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_FALSE(camera_.taken());
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpWriteTest,
                         ::testing::Values(WriteCase{"Default20x20", 20, 20},
                                           WriteCase{"Stride8For5x3", 5, 3},
                                           WriteCase{"OneByOne", 1, 1}, WriteCase{"Width6", 6, 2},
                                           WriteCase{"Width7", 7, 1}, WriteCase{"NoColumns", 0, 4},
                                           WriteCase{"NoRows", 4, 0}),
                         CaseName());

TEST_F(BmpFileTest, HeaderOfDefaultCanvasIsByteExact) {
  MakeCanvas(20, 20, [](int, int) { return 15; });
  const std::string path = PathOf("default.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SaveBmpFile(Name(path));
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 1078u + 400u);
  const Bytes header(file.begin(), file.begin() + 54);
  EXPECT_EQ(header, (Bytes{0x42, 0x4D, 0xC6, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36,
                           0x04, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,
                           0x14, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00,
                           0x00, 0x90, 0x01, 0x00, 0x00, 0x7A, 0x12, 0x00, 0x00, 0x70, 0x12,
                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(std::memcmp(file.data() + 54, PaintClass::Palette, 1024), 0);
}

TEST_F(BmpFileTest, RowsAreWrittenBottomUp) {
  // 1 x 3: rows 0, 1, 2 hold 10, 20, 30; the file has 30, 20, 10, each padded to 4.
  MakeCanvas(1, 3, [](int, int cy) { return 10 * (cy + 1); });
  const std::string path = PathOf("rows.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SaveBmpFile(Name(path));
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 1078u + 12u);
  EXPECT_EQ(Bytes(file.begin() + 1078, file.end()), (Bytes{30, 0, 0, 0, 20, 0, 0, 0, 10, 0, 0, 0}));
}

TEST_F(BmpFileTest, SavedFileWithNoColumnsIsRejected) {
  MakeCanvas(0, 3, [](int, int) { return 0; });
  const std::string path = PathOf("empty.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SaveBmpFile(Name(path));
  ASSERT_EQ(ReadFile(path).size(), 1078u);
  ASSERT_FALSE(camera_.taken());
  pc::bioskey(0);
  ExpectRejected(path, kNotBmp, 0, 0);
}

// --- Round trip ---------------------------------------------------------------

TEST_F(BmpFileTest, EveryCellSurvivesSaveAndLoadUpToRepeatedColours) {
  const auto cell = [](int cx, int cy) { return (cy * 17 + cx) % 256; };
  MakeCanvas(17, 16, cell);
  const std::string path = PathOf("round.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SaveBmpFile(Name(path));
  pc::bioskey(0);
  LoadAccepted(path);
  std::vector<int> expected;
  for (int cy = 0; cy < 16; ++cy) {
    for (int cx = 0; cx < 17; ++cx) expected.push_back(Mapped(cell(cx, cy)));
  }
  ExpectCanvas(17, 16, expected);
  // The palette's repeated colours really come back lower: 248 to 255 are black.
  EXPECT_EQ(Mapped(250), 0);
  EXPECT_EQ(Mapped(12), 12);
}

TEST_F(BmpFileTest, LoadingLeavesTheScreenPaletteAlone) {
  const std::string path =
      WriteFile("grey.bmp",
                BuildBmp({.width = 1, .height = 1, .table = {{1, 2, 3}}, .pixels = {0, 0, 0, 0}}));
  const std::array<std::uint8_t, 768> dac = pc::machine().dac;
  ARGBQUAD palette[256];
  std::memcpy(palette, PaintClass::Palette, sizeof palette);
  LoadAccepted(path);
  EXPECT_EQ(pc::machine().dac, dac);
  EXPECT_EQ(std::memcmp(palette, PaintClass::Palette, sizeof palette), 0);
}

// --- Reader: accepted files -------------------------------------------------

struct ReadCase {
  const char* name;
  BmpFields fields;
  int w, h;
  std::vector<int> cells;  // file indices, row by row from the top; mapped by Mapped()
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class BmpReadTest : public BmpFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BmpReadTest, LoadsCanvas) {
  const ReadCase& c = GetParam();
  LoadAccepted(WriteFile("in.bmp", BuildBmp(c.fields)));
  std::vector<int> expected;
  for (int v : c.cells) expected.push_back(Mapped(v));
  ExpectCanvas(c.w, c.h, expected);
}

// Pixel rows of a 4 x 3 picture, stride 4, bottom row first.
Bytes Rows4x3(Bytes bottom, Bytes middle, Bytes top) {
  Bytes b = bottom;
  b.insert(b.end(), middle.begin(), middle.end());
  b.insert(b.end(), top.begin(), top.end());
  return b;
}

BmpFields Rle(std::int32_t w, std::int32_t h, Bytes data) {
  return {.width = w, .height = h, .compression = 1, .table = ScreenTable(), .pixels = data};
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BmpReadTest,
    ::testing::
        Values(
            ReadCase{"PlainLayout",
                     {.width = 4,
                      .height = 3,
                      .table = ScreenTable(),
                      .pixels = Rows4x3({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12})},
                     4,
                     3,
                     {9, 10, 11, 12, 5, 6, 7, 8, 1, 2, 3, 4}},
            ReadCase{"PaddingSkipped",
                     {.width = 3,
                      .height = 2,
                      .table = ScreenTable(),
                      .pixels = {1, 2, 3, 99, 4, 5, 6, 99}},
                     3,
                     2,
                     {4, 5, 6, 1, 2, 3}},
            // A 108-byte header: the table is at 14 + 108 and the pixels at
            // bfOffBits, past a gap.
            ReadCase{"LongerInfoHeaderAndOffsetPixels",
                     {.info_size = 108,
                      .width = 2,
                      .height = 2,
                      .table = ScreenTable(),
                      .off_bits = 1300,
                      .pixels = {12, 10, 0, 0, 14, 9, 0, 0}},
                     2,
                     2,
                     {14, 9, 12, 10}},
            // Two colours: index 5 is past the table and reads as black,
            // not as the 0xEE bytes that follow the table.
            ReadCase{
                "ShortColourTable",
                {.width = 3, .height = 1, .clr_used = 2, .table = {ScreenColour(12), ScreenColour(10)}, .off_bits = 54 + 8 + 64, .pixels = {0, 1, 5, 0}},
                3,
                1,
                {12, 10, 0}},
            // 300 entries counted: 256 are used, the pixels come after all 300.
            ReadCase{
                "MoreThan256ColoursCounted",
                [] {
                  BmpFields s{.width = 2,
                              .height = 1,
                              .clr_used = 300,
                              .table = ScreenTable(),
                              .pixels = {}};
                  s.table.resize(300, Rgb{255, 255, 255});
                  s.pixels = {255, 14, 0, 0};
                  return s;
                }(),
                2,
                1,
                {255, 14}},
            // The width's high 16 bits are not part of the width.
            ReadCase{
                "WidthTakenFromLow16Bits",
                {.width = 0x10002, .height = 1, .table = ScreenTable(), .pixels = {3, 4, 0, 0}},
                2,
                1,
                {3, 4}}),
    CaseName());

INSTANTIATE_TEST_SUITE_P(
    Rle8, BmpReadTest,
    ::testing::Values(
        // Bottom row: run of three 5s; middle: absolute run 7 8 9 (odd,
        // padded); top: two 4s; then end of bitmap.
        ReadCase{"RunsAbsoluteAndLineEnds",
                 Rle(4, 3, {3, 5, 0, 0, 0, 3, 7, 8, 9, 0, 0, 0, 2, 4, 0, 1}),
                 4,
                 3,
                 {4, 4, 0, 0, 7, 8, 9, 0, 5, 5, 5, 0}},
        // Delta right 1 and up 1, then a run of 6 that is cut at the row's end.
        ReadCase{"DeltaAndClippedRun",
                 Rle(4, 3, {0, 2, 1, 1, 6, 2, 0, 1}),
                 4,
                 3,
                 {0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 0, 0}},
        // A run longer than the row does not go on into the next row.
        ReadCase{"RunDoesNotWrap",
                 Rle(4, 3, {6, 3, 0, 0, 1, 4, 0, 1}),
                 4,
                 3,
                 {0, 0, 0, 0, 4, 0, 0, 0, 3, 3, 3, 3}},
        ReadCase{"AbsoluteRunDoesNotWrap",
                 Rle(4, 3, {0, 6, 1, 2, 3, 4, 5, 6, 0, 0, 1, 7}),
                 4,
                 3,
                 {0, 0, 0, 0, 7, 0, 0, 0, 1, 2, 3, 4}},
        // Line ends past the top row and a delta past it write nothing.
        ReadCase{"PastTheTopIsDropped",
                 Rle(4, 3, {1, 5, 0, 2, 0, 9, 4, 9, 0, 0, 0, 0, 0, 0, 0, 0, 4, 9}),
                 4,
                 3,
                 {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0}},
        ReadCase{"DataEndingInsideAbsoluteRun",
                 Rle(4, 3, {0, 5, 1, 2}),
                 4,
                 3,
                 {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0}},
        ReadCase{"DataEndingInsideDelta",
                 Rle(4, 3, {2, 6, 0, 2, 1}),
                 4,
                 3,
                 {0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 0, 0}},
        // Two bytes of data allow 512 pixels: 16 x 32 is just within.
        ReadCase{"SizeAtTheLimit", Rle(16, 32, {0, 1}), 16, 32, std::vector<int>(16 * 32, 0)}),
    CaseName());

TEST_F(BmpFileTest, LoadsPixelAreaAbove64KiB) {
  // 300 x 300: stride 300, 90,000 bytes of pixels.
  BmpFields s{.width = 300, .height = 300, .table = ScreenTable(), .pixels = {}};
  for (int row = 0; row < 300; ++row) {
    for (int col = 0; col < 300; ++col) s.pixels.push_back(static_cast<std::uint8_t>(row ^ col));
  }
  LoadAccepted(WriteFile("big.bmp", BuildBmp(s)));
  ASSERT_EQ(Paint->x, 300);
  ASSERT_EQ(Paint->y, 300);
  for (int cy : {0, 1, 150, 299}) {
    for (int cx : {0, 7, 299}) {
      const int file_row = 299 - cy;
      EXPECT_EQ(Paint->Cell[cx][cy], Mapped((file_row ^ cx) & 0xFF)) << cx << ", " << cy;
    }
  }
}

TEST_F(BmpFileTest, LoadsPixelAreaLargerThanOneReadingBlock) {
  // 702 x 500: stride 704, 352,000 bytes of pixels, more than the 256 KiB
  // that the reader reads at a time; every cell is checked.
  BmpFields s{.width = 702, .height = 500, .table = ScreenTable(), .pixels = {}};
  for (int row = 0; row < 500; ++row) {
    for (int col = 0; col < 704; ++col) {
      s.pixels.push_back(col < 702 ? static_cast<std::uint8_t>(row * 3 + col) : 0xEE);
    }
  }
  LoadAccepted(WriteFile("larger.bmp", BuildBmp(s)));
  ASSERT_EQ(Paint->x, 702);
  ASSERT_EQ(Paint->y, 500);
  for (int cx = 0; cx < 702; ++cx) {
    for (int cy = 0; cy < 500; ++cy) {
      const int file_row = 499 - cy;
      ASSERT_EQ(Paint->Cell[cx][cy], Mapped((file_row * 3 + cx) & 0xFF)) << cx << ", " << cy;
    }
  }
}

// --- Reader: rejections -----------------------------------------------------

struct RejectCase {
  const char* name;
  Bytes file;
  const char* message;
  std::uint64_t fail_request = 0;   // heap request that fails, 0: none
  std::uint64_t heap_requests = 0;  // requests the reader makes
};
void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.name; }

class BmpRejectTest : public BmpFileTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(BmpRejectTest, KeepsCanvasAndShowsMessage) {
  const RejectCase& c = GetParam();
  ExpectRejected(WriteFile("bad.bmp", c.file), c.message, c.fail_request, c.heap_requests);
}

Bytes Good4x3() {
  return BuildBmp({.width = 4,
                   .height = 3,
                   .table = ScreenTable(),
                   .pixels = Rows4x3({1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12})});
}

Bytes With32(Bytes b, std::size_t at, std::uint32_t v) {
  Put32(b, at, v);
  return b;
}

Bytes With16(Bytes b, std::size_t at, std::uint16_t v) {
  Put16(b, at, v);
  return b;
}

Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

Bytes Padded(Bytes b, std::size_t size) {
  b.resize(size, 0);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRejectTest,
    ::testing::Values(
        RejectCase{"EmptyFile", {}, kNotBmp},
        RejectCase{"ShorterThanFileHeader", Cut(Good4x3(), 13), kNotBmp},
        RejectCase{"NotBM", With16(Good4x3(), 0, 0x4142), kNotBmp},
        RejectCase{"ShorterThanInfoHeader", Cut(Good4x3(), 53), kNotBmp},
        RejectCase{"CoreHeaderOf12Bytes", With32(Good4x3(), 14, 12), kNotBmp},
        RejectCase{"InfoHeaderOf39Bytes", With32(Good4x3(), 14, 39), kNotBmp},
        // biSize 124: the file ends before 14 + 124 bytes.
        RejectCase{"FileShorterThanItsHeader", Cut(With32(Good4x3(), 14, 124), 100), kNotBmp},
        // biSize 2000 in a 66-byte file whose pixels are all there at 54.
        RejectCase{"FileShorterThanItsHeaderPixelsPresent",
                   With32(BuildBmp({.width = 4, .height = 3, .table = {}, .pixels = Bytes(12, 1)}),
                          14, 2000),
                   kNotBmp},
        RejectCase{"ZeroWidth", With32(Good4x3(), 18, 0), kNotBmp},
        RejectCase{"ZeroHeight", With32(Good4x3(), 22, 0), kNotBmp},
        RejectCase{"NegativeWidth", With32(Good4x3(), 18, 0xFFFFFFFC), kNotBmp},
        RejectCase{"TopDown", With32(Good4x3(), 22, 0xFFFFFFFD), kNotBmp},
        RejectCase{"Width32768", With32(Good4x3(), 18, 0x8000), kNotBmp},
        RejectCase{"TwentyFourBit", Padded(With16(Good4x3(), 28, 24), 1200), kNot8Bit},
        RejectCase{"FourBit", Padded(With16(Good4x3(), 28, 4), 1200), kNot8Bit},
        RejectCase{"OneBit", With16(Good4x3(), 28, 1), kNot8Bit},
        RejectCase{"Rle4", With32(Good4x3(), 30, 2), kNotBmp},
        RejectCase{"Bitfields", With32(Good4x3(), 30, 3), kNotBmp},
        RejectCase{"Jpeg", With32(Good4x3(), 30, 4), kNotBmp},
        RejectCase{"PixelAreaOneByteShort", Cut(Good4x3(), 1078 + 11), kNotBmp},
        RejectCase{"PixelOffsetPastTheEnd", With32(Good4x3(), 10, 1091), kNotBmp},
        RejectCase{"PixelOffsetOneTooFar", With32(Good4x3(), 10, 1079), kNotBmp},
        // 10000 x 30000 asks for 300 MB; the file holds 12 bytes of pixels.
        RejectCase{"ForgedHugeSize", With32(With32(Good4x3(), 18, 10000), 22, 30000), kNotBmp},
        RejectCase{"Rle8ForgedHugeSize", BuildBmp(Rle(10000, 30000, {0, 0, 0, 1})), kNotBmp},
        // Two bytes of data allow 512 pixels; 16 x 33 is 528.
        RejectCase{"Rle8JustOverTheLimit", BuildBmp(Rle(16, 33, {0, 1})), kNotBmp},
        RejectCase{"Rle8NoData", BuildBmp(Rle(4, 1, {})), kNotBmp},
        RejectCase{"NoMemoryForPixels", Good4x3(), kNoMemory, 1, 1},
        RejectCase{"Rle8NoMemoryForPixels", BuildBmp(Rle(4, 3, {0, 1})), kNoMemory, 1, 1},
        RejectCase{"Rle8NoMemoryForData", BuildBmp(Rle(4, 3, {0, 1})), kNoMemory, 2, 2}),
    CaseName());

TEST_F(BmpFileTest, MissingFileIsRejected) { ExpectRejected(PathOf("no-such.bmp"), kNotBmp, 0, 0); }

TEST_F(BmpFileTest, FolderIsRejected) { ExpectRejected(folder().string(), kNotBmp, 0, 0); }

TEST_F(BmpFileTest, GoodFileWithoutFaultsLoads) {
  // The base of the rejection cases is itself a good file.
  LoadAccepted(WriteFile("good.bmp", Good4x3()));
  ExpectCanvas(4, 3,
               {Mapped(9), Mapped(10), Mapped(11), Mapped(12), Mapped(5), Mapped(6), Mapped(7),
                Mapped(8), Mapped(1), Mapped(2), Mapped(3), Mapped(4)});
}

// --- Nearest colour ---------------------------------------------------------

ARGBQUAD Quad(Rgb c, std::uint8_t reserved = 0) { return {c.b, c.g, c.r, reserved}; }

struct NearestCase {
  const char* name;
  std::vector<std::pair<int, ARGBQUAD>> screen;  // entries set; all others white
  Rgb file_colour;
  int expected;
};
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class NearestColourTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestColourTest, PicksNearestLowestOnTies) {
  const NearestCase& c = GetParam();
  ARGBQUAD screen[256];
  for (ARGBQUAD& q : screen) q = Quad({255, 255, 255});
  for (const auto& [k, q] : c.screen) screen[k] = q;
  ARGBQUAD file[256];
  for (ARGBQUAD& q : file) q = Quad({255, 255, 255});
  file[77] = Quad(c.file_colour);
  std::uint8_t colors[256];
  std::memset(colors, 0xAB, sizeof colors);
  picture_files::FindNearestColours(file, screen, colors);
  EXPECT_EQ(colors[77], c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NearestColourTest,
    ::testing::Values(
        // (50, 50, 0) is 100 from both (100, 0, 0) at 3 and (0, 100, 0) at 7.
        NearestCase{"TieBetween3And7GoesTo3",
                    {{3, Quad({100, 0, 0})}, {7, Quad({0, 100, 0})}},
                    {50, 50, 0},
                    3},
        NearestCase{"TieGoesToLowerIndexWhicheverColourItHolds",
                    {{3, Quad({0, 100, 0})}, {7, Quad({100, 0, 0})}},
                    {50, 50, 0},
                    3},
        NearestCase{
            "TieWithEntryZero", {{0, Quad({0, 0, 10})}, {5, Quad({0, 0, 30})}}, {0, 0, 20}, 0},
        NearestCase{"NearerHigherIndexWins",
                    {{0, Quad({0, 0, 2})}, {200, Quad({0, 0, 1})}},
                    {0, 0, 0},
                    200},
        NearestCase{"LastEntryIsSearched", {{255, Quad({1, 2, 3})}}, {1, 2, 3}, 255},
        // Sum of differences 89 against 90; squared distances would pick 1.
        NearestCase{"SumOfAbsoluteDifferences",
                    {{1, Quad({30, 30, 30})}, {2, Quad({0, 0, 89})}},
                    {0, 0, 0},
                    2},
        // Signed differences sum to 0 for both; absolute ones to 100 and 10.
        NearestCase{"DifferencesAreAbsolute",
                    {{1, Quad({50, 150, 100})}, {2, Quad({95, 105, 100})}},
                    {100, 100, 100},
                    2},
        NearestCase{"ReservedByteTakesNoPart",
                    {{4, Quad({9, 9, 9}, 0)}, {9, Quad({10, 10, 10}, 200)}},
                    {10, 10, 10},
                    9}),
    CaseName());

TEST(NearestColour, EveryEntryIsMapped) {
  ARGBQUAD screen[256];
  ARGBQUAD file[256];
  for (int k = 0; k < 256; ++k) {
    screen[k] = Quad({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                      static_cast<std::uint8_t>(k / 2)});
  }
  for (int i = 0; i < 256; ++i) file[i] = screen[(i * 7 + 3) % 256];
  std::uint8_t colors[256];
  std::memset(colors, 0, sizeof colors);
  picture_files::FindNearestColours(file, screen, colors);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(colors[i], (i * 7 + 3) % 256) << "entry " << i;
}

TEST_F(BmpFileTest, LoaderMapsByTheTieRule) {
  for (ARGBQUAD& q : PaintClass::Palette) q = Quad({255, 255, 255});
  PaintClass::Palette[3] = Quad({100, 0, 0});
  PaintClass::Palette[7] = Quad({0, 100, 0});
  const std::string path = WriteFile("tie.bmp", BuildBmp({.width = 2,
                                                          .height = 1,
                                                          .clr_used = 2,
                                                          .table = {{50, 50, 0}, {0, 100, 0}},
                                                          .pixels = {0, 1, 0, 0}}));
  LoadAccepted(path);
  // Index 1 is exactly screen colour 7; index 0 ties between 3 and 7.
  ExpectCanvas(2, 1, {3, 7});
}

}  // namespace
