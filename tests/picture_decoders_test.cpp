// The decoders and encoders of picture_files/ on bytes, with no editor
// behind them: which stage refuses a file, that the size is known before
// any memory is taken, that packed data and text are read only as far as
// the picture needs (a source that counts its reads stands in for the
// file, with a tail of gigabytes that holds no memory), that a read that
// fails refuses the file, the colour mapping done while reading, and the
// round trip of the encoders through the decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "picture_files/bmp_decoder.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/byte_source.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"
#include "platform/heap.h"
#include "support/bmp_bytes.h"

namespace {

namespace pf = picture_files;
using test_support::BmpFields;
using test_support::BuildBmp;
using test_support::Bytes;
using test_support::Put32;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// A file of `head` followed by `tail` bytes of 0 that take no memory. It
// notes how far it was read and its longest read, and fails every read
// that reaches past `fail_from`.
class CountingFile final : public pf::ByteSource {
 public:
  // The default of fail_from is the largest 64-bit number, which no offset plus count can pass, so
  // such a file fails a read only at its end.
  explicit CountingFile(Bytes head, std::uint64_t tail = 0, std::uint64_t fail_from = ~0ull)
      : head_(std::move(head)), size_(head_.size() + tail), fail_from_(fail_from) {}

  std::uint64_t size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
    // The order of the tests matters: once offset is known to be no larger than size_, size_ -
    // offset cannot wrap, and once count fits into that, offset + count cannot either. A read that
    // ends exactly at fail_from_ still succeeds. A read that is refused returns before the two
    // records below, so furthest() and longest() tell of successful reads alone.
    if (offset > size_ || count > size_ - offset || offset + count > fail_from_) return false;
    furthest_ = std::max(furthest_, offset + count);
    longest_ = std::max<std::uint64_t>(longest_, count);
    auto* out = static_cast<std::uint8_t*>(into);
    for (std::size_t k = 0; k < count; ++k) {
      out[k] = offset + k < head_.size() ? head_[static_cast<std::size_t>(offset + k)] : 0;
    }
    return true;
  }

  std::uint64_t furthest() const { return furthest_; }
  std::uint64_t longest() const { return longest_; }
  // Moves the limit while a decoder already holds this file, so that a place read once can fail
  // when it is read again.
  void fail_from(std::uint64_t offset) { fail_from_ = offset; }

 private:
  // Must stay declared before size_: members are initialised in this order, and size_ is worked
  // out from head_.size() after the bytes have been moved in.
  Bytes head_;
  std::uint64_t size_;
  std::uint64_t fail_from_;
  std::uint64_t furthest_ = 0;
  std::uint64_t longest_ = 0;
};

// 1078 bytes: the file header, the info header and 256 colours of four bytes. The limits on
// reading below are counted from here, so they hold only for files built with all 256 colours.
constexpr std::uint64_t kPixelsAt = 14 + 40 + 4 * 256;  // BuildBmp with a full table

std::vector<test_support::Rgb> GreyTable() {
  std::vector<test_support::Rgb> table;
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<std::uint8_t>(i);
    table.push_back({v, v, v});
  }
  return table;
}

// Compression 1 is RLE8. The data goes in as it stands, without a check against the size, so a
// test can pair a large size with little or no data.
BmpFields Rle8(std::int32_t width, std::int32_t height, Bytes data) {
  return {.width = width, .height = height, .compression = 1, .table = GreyTable(), .pixels = data};
}

// --- BMP: stages ---------------------------------------------------------------

enum class Stage { kFileHeader, kInfoHeader, kSize, kPixels, kNone };

// One file and the stage that must refuse it. An accepted file has kNone together with a null
// message, and the test takes the null as the sign to expect no refusal.
struct StageCase {
  const char* name;
  Bytes file;
  Stage refused_at;
  const char* message;  // null: accepted
};
// GoogleTest finds this by the argument's type and shows the case's name in its messages instead
// of a dump of the struct's bytes.
void PrintTo(const StageCase& c, std::ostream* os) { *os << c.name; }

// Serves each parameter struct here that has a `name`. GoogleTest makes the name part of the
// test's own, so it may hold only letters, digits and underscores and must not occur twice in one
// suite.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return info.param.name;
  }
};

// Three pixels are padded to a stride of four, so two rows take 8 bytes. The padding is 7 as well,
// not 0, and the whole file is 1086 bytes.
Bytes Good3x2() {
  return BuildBmp({.width = 3, .height = 2, .table = GreyTable(), .pixels = Bytes(8, 7)});
}
// Takes the file by value and returns the changed copy. Four bytes are written even where the
// field has two: 24 put in at 28 covers the bit count and also the low half of the compression at
// 30, which stays 0.
Bytes With32(Bytes b, std::size_t at, std::uint32_t v) {
  Put32(b, at, v);
  return b;
}
Bytes Cut(Bytes b, std::size_t size) {
  b.resize(size);
  return b;
}

class BmpStageTest : public ::testing::TestWithParam<StageCase> {};

// Runs the stages in the order the decoder needs and notes the first that refuses. Both the stage
// and the message are compared, since several stages share one message and the text alone would
// not tell them apart.
TEST_P(BmpStageTest, RefusesAtItsStageWithoutMemoryBeforeThePixels) {
  const StageCase& c = GetParam();
  pf::MemoryBytes bytes(c.file.data(), c.file.size());
  pf::BmpDecoder bmp(bytes);
  // Taken after the decoder is built and before its first read, so the difference is what the
  // three checking stages ask for.
  const std::uint64_t requests = pc::heap_requests();
  Stage refused_at = Stage::kNone;
  pf::Refusal refusal = bmp.ReadFileHeader();
  if (refusal) refused_at = Stage::kFileHeader;
  // The && skips the call once there is a refusal, so later stages do not run on a refused file
  // and `refusal` keeps the message of the stage that gave it.
  if (!refusal && (refusal = bmp.ReadInfoHeader())) refused_at = Stage::kInfoHeader;
  if (!refusal && (refusal = bmp.CheckSize())) refused_at = Stage::kSize;
  EXPECT_EQ(pc::heap_requests(), requests) << "memory was taken before the pixels";
  pf::BmpPixels pixels;
  if (!refusal && (refusal = bmp.ReadPixels(pixels))) refused_at = Stage::kPixels;

  EXPECT_EQ(refused_at, c.refused_at);
  if (c.message == nullptr) {
    EXPECT_FALSE(refusal) << refusal.message;
  } else {
    ASSERT_TRUE(refusal);
    EXPECT_STREQ(refusal.message, c.message);
  }
}

// The changed offsets are 14 for the info header's size, 22 for the height, 28 for the bit count
// and 30 for the compression. Thirteen bytes are one less than a file header. The last case has 16
// * 33 = 528 pixels, while its two bytes of data allow 2 * 256 = 512.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpStageTest,
    ::testing::Values(
        StageCase{"Accepted", Good3x2(), Stage::kNone, nullptr},
        StageCase{"NotBM", With32(Good3x2(), 0, 0x4D41), Stage::kFileHeader,
                  "Not a BMP file format"},
        StageCase{"ThirteenBytes", Cut(Good3x2(), 13), Stage::kFileHeader, "Not a BMP file format"},
        StageCase{"HeaderOf39Bytes", With32(Good3x2(), 14, 39), Stage::kInfoHeader,
                  "Not a BMP file format"},
        StageCase{"ZeroHeight", With32(Good3x2(), 22, 0), Stage::kInfoHeader,
                  "Not a BMP file format"},
        StageCase{"TwentyFourBits", With32(Good3x2(), 28, 24), Stage::kInfoHeader,
                  "Sorry, not a 8-bit BMP"},
        StageCase{"Rle4", With32(Good3x2(), 30, 2), Stage::kInfoHeader, "Not a BMP file format"},
        StageCase{"PixelAreaOneByteShort", Cut(Good3x2(), Good3x2().size() - 1), Stage::kSize,
                  "Not a BMP file format"},
        StageCase{"Rle8MoreThan256PixelsAByte", BuildBmp(Rle8(16, 33, {0, 1})), Stage::kSize,
                  "Not a BMP file format"}),
    CaseName());

TEST(BmpDecoder, SizeOfAHugePictureIsKnownBeforeAnyMemory) {
  // 32767 x 32767 in RLE8 asks for 1 GiB of pixels; 4 MiB of data allow it.
  const Bytes head = BuildBmp(Rle8(32767, 32767, {}));
  // 4 MiB at 256 pixels a byte is 1,073,741,824, just above the 1,073,676,289 pixels of the
  // picture, so the size check passes by a small margin. A smaller tail could turn this into a
  // refusal.
  CountingFile file(head, 4 << 20);
  pf::BmpDecoder bmp(file);
  const std::uint64_t requests = pc::heap_requests();
  ASSERT_FALSE(bmp.ReadHeaders());
  EXPECT_EQ(bmp.header().width, 32767);
  EXPECT_EQ(bmp.header().height, 32767);
  EXPECT_EQ(pc::heap_requests(), requests);
  // 54 is 14 + 40, so the colour table too is still unread at this point.
  EXPECT_LE(file.furthest(), 54u) << "only the headers are read for the size";
}

TEST(BmpDecoder, NoMemoryForThePixelsIsRefused) {
  const Bytes file = Good3x2();
  pf::MemoryBytes bytes(file.data(), file.size());
  pf::BmpDecoder bmp(bytes);
  ASSERT_FALSE(bmp.ReadHeaders());
  // Set after the headers have been read, so that the request for the pixels is the one to fail.
  // It is put back to 0 before the assertions, because ASSERT_TRUE can leave the test early and
  // the setting would then reach the tests that follow.
  pc::heap_fail_after(1);
  pf::BmpPixels pixels;
  const pf::Refusal refusal = bmp.ReadPixels(pixels);
  pc::heap_fail_after(0);
  ASSERT_TRUE(refusal);
  EXPECT_STREQ(refusal.message, "Sorry, not enough memory");
  EXPECT_FALSE(pixels.rows.ok());
}

// --- BMP: reading only what the picture needs ----------------------------------

// 5 x 3 in RLE8, bottom row first: five 1s; five 2s; an absolute run 7 8 9
// (odd, padded) and two 4s; then the end of the bitmap.
const Bytes kRle5x3 = {5, 1, 0, 0, 5, 2, 0, 0, 0, 3, 7, 8, 9, 0, 2, 4, 0, 1};
// The rows that gives, of stride 8, bottom row first.
const Bytes kRows5x3 = {1, 1, 1, 1, 1, 0, 0, 0, 2, 2, 2, 2, 2, 0, 0, 0, 7, 8, 9, 4, 4, 0, 0, 0};

// Copies the padding along with the pixels, so comparing the result also checks the bytes between
// the width and the stride.
Bytes RowsOf(const pf::BmpPixels& pixels) {
  return Bytes(pixels.rows.data(), pixels.rows.data() + pixels.rows.size());
}

TEST(BmpDecoder, Rle8StopsAtTheEndOfTheBitmapBeforeAHugeTail) {
  // The tail takes the file's size beyond 32 bits. The 18 bytes of data end with the code 0 1, and
  // reading must end with the piece that holds it.
  CountingFile file(BuildBmp(Rle8(5, 3, kRle5x3)), 4 * kGiB);
  const pf::DecodedBmp bmp = pf::DecodeBmp(file);
  ASSERT_FALSE(bmp.refusal) << bmp.refusal.message;
  EXPECT_EQ(RowsOf(bmp.pixels), kRows5x3);
  EXPECT_LE(file.longest(), pf::kRle8PieceBytes);
  EXPECT_LE(file.furthest(), kPixelsAt + pf::kRle8PieceBytes);
}

// 1 x 32767 in RLE8, each row one pixel and a line end: 131,068 bytes of
// data, more than one piece, and no end-of-bitmap code.
Bytes TallRle8Data() {
  Bytes data;
  // Four bytes a row: a run of one pixel of colour 5, then the end of the line.
  for (int row = 0; row < 32767; ++row) data.insert(data.end(), {1, 5, 0, 0});
  return data;
}

TEST(BmpDecoder, Rle8ReadsPieceAfterPieceUpToTheTopRow) {
  CountingFile file(BuildBmp(Rle8(1, 32767, TallRle8Data())), 4 * kGiB);
  const pf::DecodedBmp bmp = pf::DecodeBmp(file);
  ASSERT_FALSE(bmp.refusal) << bmp.refusal.message;
  // A row of one pixel has a stride of 4, so the pixel of row r is at 4 * r.
  for (std::size_t row = 0; row < 32767; ++row) ASSERT_EQ(bmp.pixels.rows.data()[4 * row], 5);
  EXPECT_LE(file.longest(), pf::kRle8PieceBytes);
  // The top row ends in the third piece; the fourth is never read.
  EXPECT_LE(file.furthest(), kPixelsAt + 3 * pf::kRle8PieceBytes);
}

TEST(BmpDecoder, Rle8ReadThatFailsRefusesTheFile) {
  // The second piece cannot be read, and the picture goes on into it.
  CountingFile file(BuildBmp(Rle8(1, 32767, TallRle8Data())), 0, kPixelsAt + pf::kRle8PieceBytes);
  const pf::DecodedBmp bmp = pf::DecodeBmp(file);
  ASSERT_TRUE(bmp.refusal);
  EXPECT_STREQ(bmp.refusal.message, "Not a BMP file format");
}

// The limit is the same as in the test before, where it refuses the file. Here the first piece
// holds the whole bitmap, so a decoder that read ahead by a piece would fail this test.
TEST(BmpDecoder, Rle8UnreadablePastItsEndIsNotRead) {
  // Everything after the first piece fails, but the bitmap ends in it.
  CountingFile file(BuildBmp(Rle8(5, 3, kRle5x3)), 4 * kGiB, kPixelsAt + pf::kRle8PieceBytes);
  const pf::DecodedBmp bmp = pf::DecodeBmp(file);
  ASSERT_FALSE(bmp.refusal) << bmp.refusal.message;
  EXPECT_EQ(RowsOf(bmp.pixels), kRows5x3);
}

// 1024 x 300, row r all r: 307,200 bytes of pixels, more than one block.
Bytes Rows1024x300() {
  Bytes pixels(1024 * 300);
  // 1024 is a multiple of four, so the rows have no padding. The value wraps after row 255: row
  // 256 is 0 again and row 299 is 43.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i / 1024);
  return BuildBmp({.width = 1024, .height = 300, .table = GreyTable(), .pixels = pixels});
}

TEST(BmpDecoder, UncompressedPixelsAreReadInPieces) {
  const Bytes bmp_file = Rows1024x300();
  CountingFile file(bmp_file);
  const pf::DecodedBmp bmp = pf::DecodeBmp(file);
  ASSERT_FALSE(bmp.refusal) << bmp.refusal.message;
  // Without a table the pixels must come out byte for byte as they are in the file, in the file's
  // order of rows.
  EXPECT_EQ(RowsOf(bmp.pixels), Bytes(bmp_file.begin() + kPixelsAt, bmp_file.end()));
  EXPECT_LE(file.longest(), pf::kPixelPieceBytes);

  // The last byte cannot be read: refused before any pixel is handed over.
  CountingFile failing(bmp_file, 0, bmp_file.size() - 1);
  const pf::DecodedBmp refused = pf::DecodeBmp(failing);
  ASSERT_TRUE(refused.refusal);
  EXPECT_STREQ(refused.refusal.message, "Not a BMP file format");
}

// OpenPixels goes through the whole area once, so that an unreadable one can be refused before any
// row is handed over; NextStrip then reads it again strip by strip. The colour table is given
// once, to OpenPixels, and must show in the strips.
TEST(BmpDecoder, LargeAreaIsReadTwiceAndHandedOverInStripsOfWholeRows) {
  std::uint8_t table[256];
  // The exclusive or changes every index, and doing it twice gives the index back. So a pixel that
  // was never mapped and one that was mapped in both readings would each come out as the plain
  // index and fail the comparison.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i ^ 0x55);
  CountingFile file(Rows1024x300());
  pf::BmpDecoder bmp(file);
  ASSERT_FALSE(bmp.ReadHeaders());
  const std::uint64_t requests = pc::heap_requests();
  ASSERT_FALSE(bmp.OpenPixels(table));
  EXPECT_EQ(pc::heap_requests() - requests, 1u) << "one block for the pieces";
  EXPECT_EQ(file.furthest(), kPixelsAt + 1024 * 300) << "all of it is read before any strip";
  int next = 0;
  pf::BmpStrip strip;
  // Strips must join without gap or overlap: each begins at the row where the last one ended, and
  // `next` reaches 300 only if none is missing.
  while (bmp.NextStrip(strip)) {
    ASSERT_EQ(strip.first, next);
    ASSERT_GT(strip.count, 0);
    ASSERT_LE(static_cast<std::size_t>(strip.count) * 1024, pf::kPixelPieceBytes);
    for (int r = 0; r < strip.count; ++r) {
      for (std::size_t x = 0; x < 1024; x += 101) {
        // The cast wraps the row number as the fill of the picture does: row 260 holds index 4 and
        // must come out as table[4], which is 4 ^ 0x55 = 0x51.
        ASSERT_EQ(strip.rows[static_cast<std::size_t>(r) * strip.stride + x],
                  table[static_cast<std::uint8_t>(strip.first + r)])
            << "row " << strip.first + r;
      }
    }
    next += strip.count;
  }
  EXPECT_EQ(next, 300);
  // NextStrip returns false both at the end of the picture and when a read fails; stopped() tells
  // the two apart.
  EXPECT_FALSE(bmp.stopped());
  EXPECT_LE(file.longest(), pf::kPixelPieceBytes);
}

TEST(BmpDecoder, SmallAreaIsReadOnceAndHandedOverAsOneStrip) {
  const Bytes file = Good3x2();
  pf::MemoryBytes bytes(file.data(), file.size());
  pf::BmpDecoder bmp(bytes);
  ASSERT_FALSE(bmp.ReadHeaders());
  ASSERT_FALSE(bmp.OpenPixels());
  pf::BmpStrip strip;
  ASSERT_TRUE(bmp.NextStrip(strip));
  EXPECT_EQ(strip.first, 0);
  EXPECT_EQ(strip.count, 2);
  EXPECT_EQ(strip.stride, 4u);
  // The eight bytes take in the padding of both rows, which is handed over as it is in the file.
  EXPECT_EQ(Bytes(strip.rows, strip.rows + 8), Bytes(8, 7));
  EXPECT_FALSE(bmp.NextStrip(strip));
}

TEST(BmpDecoder, StripThatCannotBeReadAgainEndsTheStrips) {
  CountingFile file(Rows1024x300());
  pf::BmpDecoder bmp(file);
  ASSERT_FALSE(bmp.ReadHeaders());
  ASSERT_FALSE(bmp.OpenPixels());
  // The file changes after the first reading: its last rows are gone.
  file.fail_from(kPixelsAt + 1024 * 299);
  int rows = 0;
  pf::BmpStrip strip;
  while (bmp.NextStrip(strip)) rows += strip.count;
  EXPECT_TRUE(bmp.stopped());
  EXPECT_GT(rows, 0);
  EXPECT_LT(rows, 300);
}

// Strips of whole rows, as many tiles' heights (256) as a piece holds and
// never fewer than one unless the picture has fewer; row r of the file
// all r % 251.
struct StripCase {
  const char* name;
  int width;
  int height;
  std::vector<int> strips;  // rows in each strip, in order
};
void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class BmpStripTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(BmpStripTest, StripsAreAtLeastATileHighWhateverTheWidth) {
  const StripCase& c = GetParam();
  // Rounded up to a multiple of four: a width of 1025 gives 1028, a width of 1 gives 4.
  const std::size_t stride = (static_cast<std::size_t>(c.width) + 3) / 4 * 4;
  Bytes pixels(stride * static_cast<std::size_t>(c.height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The remainder is by 251 and not 256 so that rows a tile's height apart differ: row 256 holds
    // 5, row 0 holds 0. With 256 a strip read one tile too early or too late would look right.
    pixels[i] = static_cast<std::uint8_t>(i / stride % 251);
  }
  CountingFile file(
      BuildBmp({.width = c.width, .height = c.height, .table = GreyTable(), .pixels = pixels}));
  pf::BmpDecoder bmp(file);
  ASSERT_FALSE(bmp.ReadHeaders());
  ASSERT_FALSE(bmp.OpenPixels());
  std::vector<int> strips;
  int next = 0;
  pf::BmpStrip strip;
  while (bmp.NextStrip(strip)) {
    ASSERT_EQ(strip.first, next);
    ASSERT_EQ(strip.stride, stride);
    for (int r = 0; r < strip.count; r += 37) {
      ASSERT_EQ(strip.rows[static_cast<std::size_t>(r) * stride + stride / 2],
                static_cast<std::uint8_t>((strip.first + r) % 251))
          << "row " << strip.first + r;
    }
    // The loop above looks at every 37th row and can miss the last one, where a strip read too
    // short would show.
    ASSERT_EQ(strip.rows[static_cast<std::size_t>(strip.count - 1) * stride],
              static_cast<std::uint8_t>((strip.first + strip.count - 1) % 251));
    strips.push_back(strip.count);
    next += strip.count;
  }
  EXPECT_FALSE(bmp.stopped());
  EXPECT_EQ(strips, c.strips);
  // The second bound is for wide pictures, where a strip of 256 rows is larger than a piece: at a
  // stride of 16,000 it is 4,096,000 bytes.
  EXPECT_LE(file.longest(),
            std::max(pf::kPixelPieceBytes, static_cast<std::size_t>(pf::kPixelPieceRows) * stride));
}

// At a stride of 1028 the 255 rows that fit are raised to 256, and so are the 65 rows that fit at
// 4000. The single column has a stride of 4, so 65,536 rows would fit and the whole picture is one
// strip.
INSTANTIATE_TEST_SUITE_P(Cases, BmpStripTest,
                         ::testing::Values(
                             // 262,144 bytes: 2621 rows of 100 bytes (ten tiles' heights: 2560),
                             // 256 of 1024, 255 of 1028.
                             StripCase{"NarrowRowsByTheBytes", 100, 3000, {2560, 440}},
                             StripCase{"OneColumnOfTheTallest", 1, 32767, {32767}},
                             StripCase{"ATileOfRowsByTheBytes", 1024, 300, {256, 44}},
                             StripCase{"OneByteWiderStillATile", 1025, 300, {256, 44}},
                             StripCase{"WideATileOfRows", 4000, 600, {256, 256, 88}},
                             StripCase{"WideOneRowLessThanATile", 16000, 255, {255}},
                             StripCase{"WideExactlyATile", 16000, 256, {256}},
                             StripCase{"WideATileAndOneRow", 16000, 257, {256, 1}},
                             StripCase{"WidestCanvasTwoTilesAndOneRow", 16383, 513, {256, 256, 1}}),
                         CaseName());

struct MappingCase {
  const char* name;
  Bytes file;
};
void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class BmpMappingTest : public ::testing::TestWithParam<MappingCase> {};

TEST_P(BmpMappingTest, TableAppliedWhileReadingMapsEveryPixel) {
  std::uint8_t table[256];
  // Index 0 becomes 255, so bytes that the data never sets show whether they were mapped too.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
  const Bytes& file = GetParam().file;
  pf::MemoryBytes plain_bytes(file.data(), file.size());
  const pf::DecodedBmp plain = pf::DecodeBmp(plain_bytes);
  ASSERT_FALSE(plain.refusal);

  pf::MemoryBytes bytes(file.data(), file.size());
  pf::BmpDecoder bmp(bytes);
  ASSERT_FALSE(bmp.ReadHeaders());
  pf::BmpPixels mapped;
  ASSERT_FALSE(bmp.ReadPixels(mapped, table));

  // The mapping is done here on the plainly decoded rows, padding included, and must equal what
  // the decoder makes when it maps while reading.
  Bytes expected = RowsOf(plain.pixels);
  for (std::uint8_t& b : expected) b = table[b];
  EXPECT_EQ(RowsOf(mapped), expected);
}

// The small RLE8 picture fills all five pixels of each row, so its unset bytes are the three of
// padding. The other one has 600,000 bytes, more than two pieces of 262,144.
INSTANTIATE_TEST_SUITE_P(Cases, BmpMappingTest,
                         ::testing::Values(MappingCase{"Rle8UnsetPixelsAsIndexZero",
                                                       BuildBmp(Rle8(5, 3, kRle5x3))},
                                           MappingCase{"UncompressedOverSeveralPieces",
                                                       BuildBmp({.width = 1000,
                                                                 .height = 600,
                                                                 .table = GreyTable(),
                                                                 .pixels = Bytes(1000 * 600, 9)})}),
                         CaseName());

// --- PIC -------------------------------------------------------------------------

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(PicDecoder, SizeIsKnownBeforeAnyMemoryAndNothingElseIsRead) {
  CountingFile file(Text("32767 32767 1 2 3"), 4 * kGiB);
  pf::PicDecoder pic(file);
  const std::uint64_t requests = pc::heap_requests();
  ASSERT_FALSE(pic.ReadHeader());
  EXPECT_EQ(pic.width(), 32767);
  EXPECT_EQ(pic.height(), 32767);
  EXPECT_EQ(pc::heap_requests(), requests);
  EXPECT_LE(file.longest(), 16384u);
}

TEST(PicDecoder, RefusalIsTheReadersMessage) {
  // The zero is a well-formed number but not a usable width, so it is the value that is refused
  // and not the text.
  CountingFile file(Text("0 5"));
  pf::PicDecoder pic(file);
  const pf::Refusal refusal = pic.ReadHeader();
  ASSERT_TRUE(refusal);
  EXPECT_STREQ(refusal.message, "Not a PIC file format");
}

TEST(PicDecoder, CellsStopAtTheFirstGapAndTheTailIsNotRead) {
  // "3 2" and four cells, then 4 GiB of NUL bytes, which no number begins.
  CountingFile file(Text("3 2 1 2 3 4"), 4 * kGiB);
  pf::PicDecoder pic(file);
  ASSERT_FALSE(pic.ReadHeader());
  // The first index is the column and the second the row, while the text runs row by row. The
  // start value 15 is not in the text, so a cell that holds 1 to 4 must have been written from it.
  std::uint8_t cells[3][2] = {{15, 15}, {15, 15}, {15, 15}};
  std::uint8_t* columns[3] = {cells[0], cells[1], cells[2]};
  pic.ReadCells(columns);
  // Row 0 is 1 2 3; row 1 has 4 and then nothing.
  EXPECT_EQ(cells[0][0], 1);
  EXPECT_EQ(cells[1][0], 2);
  EXPECT_EQ(cells[2][0], 3);
  // The 4 is followed at once by a NUL byte, which ends the number without taking it back.
  EXPECT_EQ(cells[0][1], 4);
  EXPECT_EQ(cells[1][1], 15);
  EXPECT_EQ(cells[2][1], 15);
  EXPECT_LE(file.furthest(), 16384u);
}

// --- Round trips -----------------------------------------------------------------

struct Size {
  const char* name;
  std::int16_t width;
  std::int16_t height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.name; }

class RoundTripTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    const Size& s = GetParam();
    // Must come before the pointers are taken below: columns_ points into this buffer, and a later
    // change of its size could move it.
    cells_.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int cx = 0; cx < s.width; ++cx) {
      columns_.push_back(cells_.data() + static_cast<std::size_t>(cx) * s.height);
      for (int cy = 0; cy < s.height; ++cy) {
        // The value wraps modulo 256. 17 * 256 is a multiple of 256, so without the last term rows
        // 0 and 256 would be alike; cy >> 2 sets them 64 apart. The different factors make a swap
        // of columns and rows show.
        columns_.back()[cy] = static_cast<std::uint8_t>(cx * 31 + cy * 17 + (cy >> 2));
      }
    }
  }
  Bytes cells_;  // column by column
  std::vector<std::uint8_t*> columns_;
};

TEST_P(RoundTripTest, BmpEncodedDecodesToTheSameCellsAndColours) {
  const Size& s = GetParam();
  ARGBQUAD palette[256];
  for (int i = 0; i < 256; ++i) {
    // The four bytes follow different rules, so two of them exchanged would be noticed, and the
    // last is not left at 0, so it must survive the round trip as well.
    palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                  static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i & 1)};
  }
  const pf::EncodedFile file = pf::EncodeBmp(s.width, s.height, columns_.data(), palette);
  ASSERT_TRUE(file.ok());
  const std::size_t stride = (static_cast<std::size_t>(s.width) + 3) / 4 * 4;
  // For 5 x 3 the stride is 8 and the file 1078 + 24 = 1102 bytes.
  ASSERT_EQ(file.size, 1078 + stride * static_cast<std::size_t>(s.height));
  pf::MemoryBytes bytes(file.data(), file.size);
  const pf::DecodedBmp bmp = pf::DecodeBmp(bytes);
  ASSERT_FALSE(bmp.refusal);
  EXPECT_EQ(bmp.header.width, s.width);
  EXPECT_EQ(bmp.header.height, s.height);
  EXPECT_EQ(std::memcmp(bmp.colours, palette, sizeof palette), 0);
  for (int cy = 0; cy < s.height; ++cy) {
    // The file's rows run from the bottom up: with a height of 3, cell row 0 is the decoded row 2.
    const std::uint8_t* row =
        bmp.pixels.rows.data() + static_cast<std::size_t>(s.height - 1 - cy) * stride;
    for (int cx = 0; cx < s.width; ++cx) {
      ASSERT_EQ(row[cx], columns_[static_cast<std::size_t>(cx)][cy]) << cx << ", " << cy;
    }
    // The encoder must write 0 there and not whatever its memory held.
    for (std::size_t pad = static_cast<std::size_t>(s.width); pad < stride; ++pad) {
      ASSERT_EQ(row[pad], 0) << "padding of row " << cy;
    }
  }
}

TEST_P(RoundTripTest, PicEncodedDecodesToTheSameCells) {
  const Size& s = GetParam();
  const pf::EncodedFile file = pf::EncodePic(s.width, s.height, columns_.data());
  ASSERT_TRUE(file.ok());
  pf::MemoryBytes bytes(file.data(), file.size);
  pf::PicDecoder pic(bytes);
  ASSERT_FALSE(pic.ReadHeader());
  EXPECT_EQ(pic.width(), s.width);
  EXPECT_EQ(pic.height(), s.height);
  Bytes back(cells_.size(), 0);
  std::vector<std::uint8_t*> columns;
  // Laid out column by column like cells_, so the two buffers can be compared as a whole.
  for (int cx = 0; cx < s.width; ++cx) {
    columns.push_back(back.data() + static_cast<std::size_t>(cx) * s.height);
  }
  pic.ReadCells(columns.data());
  EXPECT_EQ(back, cells_);
}

// The widths 1, 5, 65 and 333 each need three bytes of padding, and 16 needs none.
INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
                         ::testing::Values(Size{"OneByOne", 1, 1}, Size{"FiveByThree", 5, 3},
                                           Size{"SixteenSquare", 16, 16},
                                           Size{"PastATileEachWay", 65, 257},
                                           Size{"WideAndLow", 333, 2}),
                         CaseName());

}  // namespace
