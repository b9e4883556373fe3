// The PIC encoder and decoder over the column-kept canvas, which go through
// the picture a band of rows at a time: their bytes and cells against the
// plain rule, cell by cell in row order, at sizes on either side of the
// bands, of the 64 x 256 tiles and of the encoder's pieces of text, one
// row and one column of the widest and tallest pictures, and sizes below
// 1; the pieces the encoder hands to a sink and its one block of memory;
// where the decoder stops, at each place of a band; and numbers of every
// form at every place of the decoder's scan and of its buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "picture_files/byte_sink.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"
#include "platform/heap.h"
#include "support/guarded_columns.h"

namespace {

namespace pf = picture_files;

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

using test_support::Pattern;

// Columns of `height` cells of colour 15 (which a cell the decoder does
// not reach keeps).
class Columns : public test_support::GuardedColumns {
 public:
  Columns(int width, int height) : GuardedColumns(width, height, 15) {}
};

// The PIC text by the plain rule: the sizes as unsigned 16-bit numbers,
// then every cell in row order, each with two blanks, a CR LF after each
// row; no cells for a size below 1.
std::string PlainPic(std::int16_t width, std::int16_t height) {
  std::string text = std::to_string(static_cast<std::uint16_t>(width)) + "\r\n" +
                     std::to_string(static_cast<std::uint16_t>(height)) + "\r\n";
  for (int cy = 0; cy < height; ++cy) {
    for (int cx = 0; cx < width; ++cx) text += std::to_string(Pattern(cx, cy)) + "  ";
    text += "\r\n";
  }
  return text;
}

// Keeps every piece it is given.
class PieceSink final : public pf::ByteSink {
 public:
  bool Put(const std::uint8_t* data, std::size_t size) override {
    pieces.emplace_back(reinterpret_cast<const char*>(data), size);
    return true;
  }
  std::string whole() const {
    std::string all;
    for (const std::string& piece : pieces) all += piece;
    return all;
  }
  std::vector<std::string> pieces;
};

struct Size {
  const char* name;
  std::int16_t width;
  std::int16_t height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }

// WritePic's bands, a multiple of 16 rows: 16383 columns go 48 rows to a
// band (59 fit in the buffer less a row's text), 3840 columns 256 and 3841
// columns 240 (the buffer less 64 KiB). The whole-file encoder's and the
// decoder's bands are 256 rows.
const Size kSizes[] = {
    {"OneByOne", 1, 1},
    {"OneRowOfTheWidestCanvas", 16383, 1},
    {"OneRowOfTheWidestFile", 32767, 1},
    {"OneColumnOfTheTallest", 1, 32767},
    {"ThreeColumnsOfTheTallest", 3, 32767},
    {"BlockLessOne", 15, 15},
    {"BlockAndOne", 17, 17},
    {"TileLessOneEachWay", 63, 255},
    {"OneTile", 64, 256},
    {"TileAndOneEachWay", 65, 257},
    {"TwoBandsAndOneRow", 70, 513},
    {"BandsOfATileHigh", 3840, 300},
    {"BandsOneRowLessThanATile", 3841, 300},
    {"WidestOneBand", 16383, 48},
    {"WidestBandAndOneRow", 16383, 49},
    {"WidestTwoBandsAndOneRow", 16383, 97},
    {"WidestTileAndOneRow", 16383, 257},
    {"WideAndLowAcrossPieces", 5000, 80},
};

class PicBandsTest : public ::testing::TestWithParam<Size> {};

TEST_P(PicBandsTest, WholeFileIsThePlainText) {
  const Size& s = GetParam();
  Columns columns(s.width, s.height);
  columns.FillWithPattern();
  const pf::EncodedFile file = pf::EncodePic(s.width, s.height, columns.get());
  ASSERT_TRUE(file.ok());
  const std::string text(reinterpret_cast<const char*>(file.data()), file.size);
  const std::string expected = PlainPic(s.width, s.height);
  ASSERT_EQ(text.size(), expected.size());
  EXPECT_TRUE(text == expected) << "first difference at byte "
                                << std::mismatch(text.begin(), text.end(), expected.begin()).first -
                                       text.begin();
}

TEST_P(PicBandsTest, PiecesAreThePlainTextInWholeLinesThroughOneBlock) {
  const Size& s = GetParam();
  Columns columns(s.width, s.height);
  columns.FillWithPattern();
  PieceSink sink;
  const std::uint64_t requests = pc::heap_requests();
  ASSERT_TRUE(pf::WritePic(s.width, s.height, columns.get(), sink));
  EXPECT_EQ(pc::heap_requests() - requests, 1u) << "one block, whatever the size";
  EXPECT_TRUE(sink.whole() == PlainPic(s.width, s.height));
  for (std::size_t k = 0; k < sink.pieces.size(); ++k) {
    const std::string& piece = sink.pieces[k];
    ASSERT_FALSE(piece.empty()) << "piece " << k;
    EXPECT_LE(piece.size(), pf::kPicBufferBytes) << "piece " << k;
    EXPECT_EQ(piece.substr(piece.size() - 2), "\r\n") << "piece " << k << " ends inside a line";
  }
}

TEST_P(PicBandsTest, DecodedCellsAreTheCellsOfEveryRow) {
  const Size& s = GetParam();
  const std::string text = PlainPic(s.width, s.height);
  pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  pf::PicDecoder pic(bytes);
  ASSERT_FALSE(pic.ReadHeader());
  Columns columns(s.width, s.height);
  pic.ReadCells(columns.get());
  for (int cx = 0; cx < s.width; ++cx) {
    for (int cy = 0; cy < s.height; ++cy) {
      ASSERT_EQ(columns.at(cx, cy), Pattern(cx, cy)) << "cell (" << cx << ", " << cy << ")";
    }
  }
  EXPECT_TRUE(columns.guards_intact()) << "a cell was written past the end of a column";
}

INSTANTIATE_TEST_SUITE_P(Sizes, PicBandsTest, ::testing::ValuesIn(kSizes), CaseName());

// --- Sizes without cells: the header and a line per row ----------------------------

struct EmptyCase {
  const char* name;
  std::int16_t width;
  std::int16_t height;
  std::string expected;
};
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

class PicWithoutCellsTest : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(PicWithoutCellsTest, BothEncodersWriteTheHeaderAndEmptyLines) {
  const EmptyCase& c = GetParam();
  Columns columns(c.width > 0 ? c.width : 0, c.height);
  const pf::EncodedFile file = pf::EncodePic(c.width, c.height, columns.get());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()), file.size), c.expected);
  PieceSink sink;
  ASSERT_TRUE(pf::WritePic(c.width, c.height, columns.get(), sink));
  EXPECT_EQ(sink.whole(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PicWithoutCellsTest,
    ::testing::Values(EmptyCase{"NoColumns", 0, 3, "0\r\n3\r\n\r\n\r\n\r\n"},
                      EmptyCase{"NoRows", 4, 0, "4\r\n0\r\n"},
                      EmptyCase{"NegativeWidthAsSixteenBits", -1, 2, "65535\r\n2\r\n\r\n\r\n"},
                      EmptyCase{"NegativeHeightAsSixteenBits", 2, -2, "2\r\n65534\r\n"},
                      EmptyCase{"BothAtTheirLowest", -32768, -32768, "32768\r\n32768\r\n"},
                      EmptyCase{"NoColumnsManyRows", 0, 300,
                                "0\r\n300\r\n" +
                                    [] {
                                      std::string lines;
                                      for (int k = 0; k < 300; ++k) lines += "\r\n";
                                      return lines;
                                    }()}),
    CaseName());

// --- The encoder's memory and its sink ---------------------------------------------

TEST(PicEncoder, BlockThatCannotBeHadWritesNothing) {
  Columns columns(300, 300);
  columns.FillWithPattern();
  PieceSink sink;
  pc::heap_fail_after(1);
  const bool written = pf::WritePic(300, 300, columns.get(), sink);
  pc::heap_fail_after(0);
  EXPECT_FALSE(written);
  EXPECT_TRUE(sink.pieces.empty());
}

TEST(PicEncoder, WholeFileWithoutMemoryForItsBandIsNoFile) {
  Columns columns(300, 300);
  columns.FillWithPattern();
  pc::heap_fail_after(2);  // the first is the file's block, the second the band's
  const pf::EncodedFile file = pf::EncodePic(300, 300, columns.get());
  pc::heap_fail_after(0);
  EXPECT_FALSE(file.ok());
}

// Takes `accepted` pieces, then refuses every one.
class RefusingSink final : public pf::ByteSink {
 public:
  explicit RefusingSink(int accepted) : accepted_(accepted) {}
  bool Put(const std::uint8_t*, std::size_t) override {
    ++calls;
    return calls <= accepted_;
  }
  int calls = 0;

 private:
  int accepted_;
};

struct RefusalCase {
  const char* name;
  int accepted;  // pieces the sink takes before it refuses one
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PicSinkRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PicSinkRefusalTest, RefusedPieceEndsTheWriting) {
  // About 9.2 MB of text, in pieces within the one block: nine pieces or
  // more.
  Columns columns(1000, 2000);
  columns.FillWithPattern();
  RefusingSink sink(GetParam().accepted);
  EXPECT_FALSE(pf::WritePic(1000, 2000, columns.get(), sink));
  EXPECT_EQ(sink.calls, GetParam().accepted + 1) << "no piece is handed over after a refusal";
}

INSTANTIATE_TEST_SUITE_P(Cases, PicSinkRefusalTest,
                         ::testing::Values(RefusalCase{"FirstPiece", 0},
                                           RefusalCase{"SecondPiece", 1},
                                           RefusalCase{"EighthPiece", 7}),
                         CaseName());

TEST(PicEncoder, SmallPictureIsOnePiece) {
  Columns columns(3, 2);
  columns.FillWithPattern();
  PieceSink sink;
  ASSERT_TRUE(pf::WritePic(3, 2, columns.get(), sink));
  ASSERT_EQ(sink.pieces.size(), 1u);
  EXPECT_EQ(sink.pieces[0], PlainPic(3, 2));
}

TEST(PicEncoder, LargestCanvasGoesThroughTheSameBlockInPieces) {
  // 16383 x 32767 cells, every column the same one: 2.4 GB of text, in
  // pieces within the buffer, its first and last lines those of the plain
  // rule.
  constexpr std::int16_t kWidth = 16383;
  constexpr std::int16_t kHeight = 32767;
  std::vector<std::uint8_t> column(kHeight);
  for (int cy = 0; cy < kHeight; ++cy) column[static_cast<std::size_t>(cy)] = Pattern(0, cy);
  const std::vector<std::uint8_t*> columns(kWidth, column.data());
  class Ends final : public pf::ByteSink {
   public:
    bool Put(const std::uint8_t* data, std::size_t size) override {
      if (first.size() < 200000) first.append(reinterpret_cast<const char*>(data), size);
      last.assign(reinterpret_cast<const char*>(data), size);
      total += size;
      longest = std::max(longest, size);
      return true;
    }
    std::string first;
    std::string last;
    std::uint64_t total = 0;
    std::size_t longest = 0;
  } sink;
  const std::uint64_t requests = pc::heap_requests();
  ASSERT_TRUE(pf::WritePic(kWidth, kHeight, columns.data(), sink));
  EXPECT_EQ(pc::heap_requests() - requests, 1u);
  EXPECT_LE(sink.longest, pf::kPicBufferBytes);
  // Each row holds one value in every cell: its text is that value's.
  std::uint64_t expected = std::string("16383\r\n32767\r\n").size();
  for (int cy = 0; cy < kHeight; ++cy) {
    expected += kWidth * (std::to_string(Pattern(0, cy)).size() + 2) + 2;
  }
  EXPECT_EQ(sink.total, expected);
  std::string row0;
  for (int cx = 0; cx < kWidth; ++cx) row0 += std::to_string(Pattern(0, 0)) + "  ";
  EXPECT_TRUE(sink.first.substr(0, 14 + row0.size() + 2) == "16383\r\n32767\r\n" + row0 + "\r\n")
      << "the header and the first row";
  std::string last_row;
  for (int cx = 0; cx < kWidth; ++cx) last_row += std::to_string(Pattern(0, kHeight - 1)) + "  ";
  last_row += "\r\n";
  ASSERT_GE(sink.last.size(), last_row.size());
  EXPECT_TRUE(sink.last.substr(sink.last.size() - last_row.size()) == last_row) << "the last row";
}

// --- Where the decoder stops ------------------------------------------------------

struct StopCase {
  const char* name;
  int width;
  int height;
  int cells;  // cells read before the numbers stop
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class PicStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(PicStopTest, CellsBeforeTheStopAreReadAndTheRestKeepTheirs) {
  const StopCase& c = GetParam();
  std::string text = std::to_string(c.width) + "\r\n" + std::to_string(c.height) + "\r\n";
  for (int k = 0; k < c.cells; ++k) {
    text += std::to_string(Pattern(k % c.width, k / c.width)) + "  ";
    if (k % c.width == c.width - 1) text += "\r\n";
  }
  text += "x 1 2 3 4 5 6 7 8 9";
  pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  pf::PicDecoder pic(bytes);
  ASSERT_FALSE(pic.ReadHeader());
  Columns columns(c.width, c.height);
  pic.ReadCells(columns.get());
  for (int cy = 0; cy < c.height; ++cy) {
    for (int cx = 0; cx < c.width; ++cx) {
      const int k = cy * c.width + cx;
      ASSERT_EQ(columns.at(cx, cy), k < c.cells ? Pattern(cx, cy) : 15)
          << "cell (" << cx << ", " << cy << ")";
    }
  }
  EXPECT_TRUE(columns.guards_intact());
}

// The decoder's bands are a tile high (256 rows).
INSTANTIATE_TEST_SUITE_P(
    Cases, PicStopTest,
    ::testing::Values(StopCase{"BeforeTheFirstCell", 70, 600, 0},
                      StopCase{"AfterTheFirstCell", 70, 600, 1},
                      StopCase{"OneCellBeforeTheFirstRowEnds", 70, 600, 69},
                      StopCase{"AtTheEndOfTheFirstRow", 70, 600, 70},
                      StopCase{"OneCellBeforeTheFirstBandEnds", 70, 600, 256 * 70 - 1},
                      StopCase{"AtTheEndOfTheFirstBand", 70, 600, 256 * 70},
                      StopCase{"AfterTheFirstCellOfTheSecondBand", 70, 600, 256 * 70 + 1},
                      StopCase{"InsideTheLastBand", 70, 600, 599 * 70 + 3},
                      StopCase{"BeforeTheLastCell", 70, 600, 600 * 70 - 1},
                      StopCase{"OneColumnInsideTheSecondBand", 1, 700, 300},
                      StopCase{"OneRowInsideIt", 5000, 1, 4321}),
    CaseName());

TEST(PicDecoder, BandThatCannotBeHadGivesTheSameCells) {
  const std::string text = PlainPic(70, 300).substr(0, 9000) + "x";
  const auto read = [&text](bool fail) {
    pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    pf::PicDecoder pic(bytes);
    EXPECT_FALSE(pic.ReadHeader());
    Columns columns(70, 300);
    const std::uint64_t requests = pc::heap_requests();
    if (fail) pc::heap_fail_after(1);
    pic.ReadCells(columns.get());
    pc::heap_fail_after(0);
    EXPECT_EQ(pc::heap_requests() - requests, 1u) << "one block for a band";
    std::vector<std::uint8_t> cells;
    for (int cx = 0; cx < 70; ++cx) {
      for (int cy = 0; cy < 300; ++cy) cells.push_back(columns.at(cx, cy));
    }
    return cells;
  };
  const std::vector<std::uint8_t> in_bands = read(false);
  const std::vector<std::uint8_t> one_by_one = read(true);
  EXPECT_EQ(in_bands, one_by_one);
  EXPECT_EQ(in_bands[0], Pattern(0, 0));
  EXPECT_EQ(in_bands[299], 15) << "the cells after the stop keep their colour";
}

// --- Numbers of every form, at every place ----------------------------------------

// Every form a cell's number takes, its text and its cell.
struct Number {
  std::string text;
  std::uint8_t cell;
};

// A number of form `form` for `value` (0 to 65535).
Number Form(int form, unsigned value) {
  const std::string digits = std::to_string(value);
  switch (form % 7) {
    case 0:  // as the writer writes it
      return {std::to_string(value % 256), static_cast<std::uint8_t>(value)};
    case 1:  // four digits, the most read in place
      return {std::to_string(1000 + value % 9000), static_cast<std::uint8_t>(1000 + value % 9000)};
    case 2:  // five digits and more, with leading zeros
      return {"0000" + digits, static_cast<std::uint8_t>(value)};
    case 3:
      return {"+" + digits, static_cast<std::uint8_t>(value)};
    case 4:
      return {"-" + digits, static_cast<std::uint8_t>(0x10000 - value)};
    case 5:  // more than 16 bits: the value modulo 256 all the same
      return {digits + "000000000000", static_cast<std::uint8_t>(0)};
    default:  // one digit
      return {std::to_string(value % 10), static_cast<std::uint8_t>(value % 10)};
  }
}

constexpr char kSpaces[] = {' ', '\t', '\r', '\n', '\v', '\f'};

struct FormCase {
  const char* name;
  int lead;            // white space before the header
  int most_gap;        // the longest white space between two numbers
  bool writer_layout;  // two blanks between numbers, as the writer puts them
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class PicNumberFormsTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(PicNumberFormsTest, EveryNumberGivesItsLowEightBits) {
  const FormCase& c = GetParam();
  // 40,000 cells: over 16 KiB of text, so that numbers straddle the ends
  // of the buffer as well as of the scan.
  constexpr int kWidth = 200;
  constexpr int kHeight = 200;
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  std::string text(static_cast<std::size_t>(c.lead), ' ');
  text += std::to_string(kWidth) + " " + std::to_string(kHeight);
  std::vector<std::uint8_t> expected;
  for (int k = 0; k < kWidth * kHeight; ++k) {
    if (c.writer_layout) {
      text += "  ";
    } else {
      const int gap = 1 + static_cast<int>(next() % static_cast<unsigned>(c.most_gap));
      for (int g = 0; g < gap; ++g) text += kSpaces[next() % 6];
    }
    const Number number = Form(c.writer_layout ? 0 : static_cast<int>(next()), next() % 65536);
    text += number.text;
    expected.push_back(number.cell);
  }
  pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  pf::PicDecoder pic(bytes);
  ASSERT_FALSE(pic.ReadHeader());
  Columns columns(kWidth, kHeight);
  pic.ReadCells(columns.get());
  for (int k = 0; k < kWidth * kHeight; ++k) {
    ASSERT_EQ(columns.at(k % kWidth, k / kWidth), expected[static_cast<std::size_t>(k)])
        << "cell " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PicNumberFormsTest,
                         ::testing::Values(FormCase{"WriterLayout", 0, 2, true},
                                           FormCase{"WriterLayoutShiftedByOne", 1, 2, true},
                                           FormCase{"ShortGaps", 0, 3, false},
                                           FormCase{"GapsAcrossTheScan", 5, 70, false},
                                           FormCase{"GapsOfAWholeScanShifted", 63, 130, false}),
                         CaseName());

struct StopperCase {
  const char* name;
  std::string stopper;  // follows the last cell read, after two blanks
  int extra;            // cells the stopper gives before it stops
};
void PrintTo(const StopperCase& c, std::ostream* os) { *os << c.name; }

class PicStopperTest : public ::testing::TestWithParam<StopperCase> {};

TEST_P(PicStopperTest, NumbersStopWhereNoNumberCanBeRead) {
  const StopperCase& c = GetParam();
  // Stops at several places: early, deep in the first buffer, right at
  // and around its end (16384 bytes).
  for (const int before : {1, 2000, 3275, 3276, 3277, 3278, 3279}) {
    std::string text = "60 100";
    for (int k = 0; k < before; ++k) text += "  111";  // five bytes a cell
    text += "  " + c.stopper + "  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7  7";
    pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    pf::PicDecoder pic(bytes);
    ASSERT_FALSE(pic.ReadHeader());
    Columns columns(60, 100);
    pic.ReadCells(columns.get());
    for (int k = 0; k < 6000; ++k) {
      const std::uint8_t want = k < before ? 111 : k < before + c.extra ? 42 : 15;
      ASSERT_EQ(columns.at(k % 60, k / 60), want) << "cell " << k << ", stopped after " << before;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PicStopperTest,
                         ::testing::Values(StopperCase{"Letter", "x", 0},
                                           StopperCase{"MinusAlone", "- 5", 0},
                                           StopperCase{"PlusBeforeALetter", "+x", 0},
                                           StopperCase{"ByteAbove127", "\xB0", 0},
                                           StopperCase{"NulByte", std::string(1, '\0'), 0},
                                           StopperCase{"LetterRightAfterDigits", "42x", 1},
                                           StopperCase{"SignRightAfterDigits", "42-", 1},
                                           StopperCase{"SecondSignAfterASign", "42  +-3", 1}),
                         CaseName());

}  // namespace
