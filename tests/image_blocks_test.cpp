// Image blocks: capture, size and the five ways of putting a block back.
//
// Every case sets up the whole 64 KB display window with a known pattern,
// makes a block (captured from the screen or built by hand), puts it with
// one op and compares the entire window, the DAC and the BIOS data area
// with what the rules give: pixel (col, row) of a block put at (left, top)
// lands at the 16-bit offset left + 320 * (top + row), plus col, carried on
// from the window's start past its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "platform/video_bios.h"
#include "support/editor_fixture.h"

namespace {

constexpr std::size_t kWindow = 65536;

enum class Source {
  kCaptured,  // wgetimage of the rectangle
  kFilled,    // every pixel `fill`
  kRamp,      // pixel i is (37 * i + 11) & 0xFF
};

enum class Outcome {
  kUnchanged,  // the window is as it was
  kAllValue,   // every covered pixel holds `value`, the rest as it was
  kPerPixel,   // every covered pixel follows the op's rule
};

struct Case {
  const char* name;
  // The block's rectangle, corners included; a captured block comes from here.
  std::int16_t left, top, right, bottom;
  std::int32_t size;  // wimagesize of that rectangle
  Source source;
  std::uint8_t fill;
  std::int16_t put_left, put_top;
  std::int16_t op;
  std::uint64_t fail_request;  // the heap request that fails, 0: none
  Outcome outcome;
  std::uint8_t value;
  int seed;  // varies the screen's pattern
};
// Shown by its name, so that a test's listed name stays the same from build
// to build.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::uint8_t pattern(std::size_t offset, int seed) {
  const std::size_t x = offset % 320;
  const std::size_t y = offset / 320;
  return static_cast<std::uint8_t>(x * 7 + y * 13 + static_cast<std::size_t>(seed));
}

// Offset of pixel (col, row) of a rectangle whose top-left corner is (left, top).
std::size_t pixel_offset(std::int16_t left, std::int16_t top, int col, int row) {
  const auto row_start = static_cast<std::uint16_t>(left + 320 * (top + row));
  return (row_start + static_cast<std::size_t>(col)) % kWindow;
}

std::uint8_t combine(std::int16_t op, std::uint8_t screen, std::uint8_t block) {
  switch (op) {
    case 0:
      return block;
    case 1:
      return static_cast<std::uint8_t>(screen ^ block);
    case 2:
      return static_cast<std::uint8_t>(screen | block);
    case 3:
      return static_cast<std::uint8_t>(screen & block);
    case 4:
      return static_cast<std::uint8_t>(255 - block);
    default:
      return screen;
  }
}

constexpr std::size_t kGuard = 16;  // bytes past the block that must stay untouched
constexpr std::uint8_t kGuardByte = 0xA5;

// The mode is set with the video BIOS alone, not vga256(), which also
// captures the font.
class ImageBlocks : public test_support::EditorFixture, public testing::WithParamInterface<Case> {
 protected:
  ImageBlocks() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}
};

TEST_P(ImageBlocks, MatchesTheRules) {
  const Case& c = GetParam();
  pc::set_video_mode(0x13);
  std::uint8_t* window = pc::display_memory();
  for (std::size_t i = 0; i < kWindow; ++i) window[i] = pattern(i, c.seed);
  const std::vector<std::uint8_t> before(window, window + kWindow);
  const auto dac_before = pc::machine().dac;
  const auto bda_before = pc::machine().bda;

  ASSERT_EQ(wimagesize(c.left, c.top, c.right, c.bottom), c.size);

  const auto width = static_cast<std::int16_t>(c.right - c.left + 1);
  const auto height = static_cast<std::int16_t>(c.bottom - c.top + 1);
  const std::size_t block_bytes = static_cast<std::size_t>(std::max<std::int32_t>(c.size, 2));
  std::vector<std::uint8_t> block(block_bytes + kGuard, kGuardByte);

  if (c.source == Source::kCaptured) {
    wgetimage(c.left, c.top, c.right, c.bottom, block.data());
    std::vector<std::uint8_t> expected(block_bytes + kGuard, kGuardByte);
    expected[0] = static_cast<std::uint8_t>(width);
    expected[1] = static_cast<std::uint8_t>(height);
    std::size_t at = 2;
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        expected[at++] = before[pixel_offset(c.left, c.top, col, row)];
      }
    }
    ASSERT_EQ(block, expected) << "captured block";
    ASSERT_TRUE(std::equal(before.begin(), before.end(), window)) << "capture wrote the screen";
  } else {
    block[0] = static_cast<std::uint8_t>(width);
    block[1] = static_cast<std::uint8_t>(height);
    for (std::size_t i = 2; i < block_bytes; ++i) {
      block[i] = c.source == Source::kFilled ? c.fill : static_cast<std::uint8_t>(37 * i + 11);
    }
  }
  const std::vector<std::uint8_t> block_before = block;

  const std::uint64_t requests_before = pc::heap_requests();
  if (c.fail_request != 0) pc::heap_fail_after(c.fail_request);
  wputimage(c.put_left, c.put_top, block.data(), c.op);
  pc::heap_fail_after(0);
  const bool scratch_op = c.op >= 1 && c.op <= 4;
  EXPECT_EQ(pc::heap_requests() - requests_before, scratch_op ? 1u : 0u) << "heap requests";
  EXPECT_EQ(block, block_before) << "put changed the block";

  std::vector<std::uint8_t> expected = before;
  if (c.outcome != Outcome::kUnchanged) {
    // What the block's header describes, which may differ from the rectangle.
    const int put_width = block[0];
    const int put_height = block[1];
    std::size_t at = 2;
    for (int row = 0; row < put_height; ++row) {
      for (int col = 0; col < put_width; ++col, ++at) {
        const std::size_t offset = pixel_offset(c.put_left, c.put_top, col, row);
        expected[offset] =
            c.outcome == Outcome::kAllValue ? c.value : combine(c.op, before[offset], block[at]);
      }
    }
  }
  std::size_t wrong = 0;
  std::size_t first_wrong = kWindow;
  for (std::size_t i = 0; i < kWindow; ++i) {
    if (window[i] != expected[i]) {
      if (wrong++ == 0) first_wrong = i;
    }
  }
  EXPECT_EQ(wrong, 0u) << "first wrong byte at offset " << first_wrong << ": "
                       << (first_wrong < kWindow ? int{window[first_wrong]} : -1) << " instead of "
                       << (first_wrong < kWindow ? int{expected[first_wrong]} : -1);
  EXPECT_EQ(pc::machine().dac, dac_before) << "write past the display window";
  EXPECT_EQ(pc::machine().bda, bda_before);
}

using enum Source;
using enum Outcome;

// clang-format off
const Case kCases[] = {
  // name                   left  top right bottom   size  source   fill  put at   op fail outcome   value seed
  {"Capture3x2At10_20",       10,  20,  12,  21,       8, kCaptured,   0,  10,  20,  0, 0, kUnchanged,   0, 0},
  {"FullScreenPutsHeader64x200", 0, 0, 319, 199,   64002, kCaptured,   0,   0,   0,  0, 0, kPerPixel,    0, 0},
  {"EmptyWidthCopy",           5,   5,   4,   5,       2, kCaptured,   0,   5,   5,  0, 0, kUnchanged,   0, 0},
  {"EmptyWidthXor",            5,   5,   4,   5,       2, kCaptured,   0,   5,   5,  1, 0, kUnchanged,   0, 0},
  {"EmptyHeightInvert",        5,   5,   9,   4,       2, kFilled,    15,   5,   5,  4, 0, kUnchanged,   0, 0},
  {"SixteenBitWidthWraps", -32768,  0, 32767,  0,      2, kCaptured,   0,   0,   0,  0, 0, kUnchanged,   0, 0},
  {"CopyBackUnchanged",       40,  30,  71,  49,     642, kCaptured,   0,  40,  30,  0, 0, kUnchanged,   0, 0},
  {"CopyElsewhere",            0,   0,  16,   8,     155, kRamp,       0, 100,  50,  0, 0, kPerPixel,    0, 0},
  {"CopyWidest",               0,   0, 254,   2,     767, kRamp,       0,  64, 197,  0, 0, kPerPixel,    0, 0},
  {"XorBackToZero",           40,  30,  71,  49,     642, kCaptured,   0,  40,  30,  1, 0, kAllValue,    0, 0},
  {"XorElsewhere",            40,  30,  71,  49,     642, kCaptured,   0, 200, 120,  1, 0, kPerPixel,    0, 0},
  {"OrZerosUnchanged",         0,   0,  12,   6,      93, kFilled,     0,  77,  88,  2, 0, kUnchanged,   0, 0},
  {"OrRamp",                   0,   0,  12,   6,      93, kRamp,       0,  77,  88,  2, 0, kPerPixel,    0, 0},
  {"And255sUnchanged",         0,   0,  12,   6,      93, kFilled,   255,  77,  88,  3, 0, kUnchanged,   0, 0},
  {"AndZerosToZero",           0,   0,  12,   6,      93, kFilled,     0,  77,  88,  3, 0, kAllValue,    0, 0},
  {"AndRamp",                  0,   0,  12,   6,      93, kRamp,       0,  77,  88,  3, 0, kPerPixel,    0, 0},
  {"Invert15sTo240",           0,   0,   6,   4,      37, kFilled,    15,  30,  40,  4, 0, kAllValue,  240, 0},
  {"Invert15sTo240OtherScreen",0,   0,   6,   4,      37, kFilled,    15,  30,  40,  4, 0, kAllValue,  240, 99},
  {"InvertRamp",               0,   0,   6,   4,      37, kRamp,       0,  30,  40,  4, 0, kPerPixel,    0, 0},
  {"Op5DrawsNothing",          0,   0,   6,   4,      37, kRamp,       0,  30,  40,  5, 0, kUnchanged,   0, 0},
  {"OpMinus1DrawsNothing",     0,   0,   6,   4,      37, kRamp,       0,  30,  40, -1, 0, kUnchanged,   0, 0},
  {"Op256DrawsNothing",        0,   0,   6,   4,      37, kRamp,       0,  30,  40,256, 0, kUnchanged,   0, 0},
  {"XorScratchMissing",       40,  30,  71,  49,     642, kRamp,       0,  40,  30,  1, 1, kUnchanged,   0, 0},
  {"InvertScratchMissing",     0,   0,   6,   4,      37, kFilled,    15,  30,  40,  4, 1, kUnchanged,   0, 0},
  // Row 204 of a block at (250, 199) starts at 65530: six bytes at the
  // window's end, the other fourteen at its start.
  {"CopyWrapsAtWindowEnd",   250, 199, 269, 204,     122, kRamp,       0, 250, 199,  0, 0, kPerPixel,    0, 0},
  {"XorWrapsAtWindowEnd",    250, 199, 269, 204,     122, kCaptured,   0, 250, 199,  1, 0, kAllValue,    0, 0},
  {"InvertWrapsAtWindowEnd", 250, 199, 269, 204,     122, kRamp,       0, 250, 199,  4, 0, kPerPixel,    0, 0},
  // Row 0 of a block at (-5, 0) starts at 65531.
  {"NegativeLeftWraps",       -5,   0,   4,   1,      22, kCaptured,   0,  -5,   0,  1, 0, kAllValue,    0, 0},
  {"NegativeLeftAnd",         -5,   0,   4,   1,      22, kRamp,       0,  -5,   0,  3, 0, kPerPixel,    0, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cases, ImageBlocks, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
