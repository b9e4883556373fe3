// Screenshots: the frame as an indexed PNG with the DAC as its palette and
// the 5:6 pixel shape of a 4:3 display, its 1600 x 1200 copy, the same
// pictures from the web page's library-free writer, and the names they
// take in a folder without ever replacing a file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/png_file.h"
#include "frontends/common/screen_image.h"
#include "frontends/common/screenshot_names.h"
#include "frontends/sdl/screenshot_files.h"
#include "frontends/web/page_png.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/png_read.h"

namespace {

namespace fs = std::filesystem;
using frontends::Shape;

using test_support::PngImage;
using test_support::ReadPng;

// A file that cannot be opened gives an empty vector, not an exception, so a missing picture shows
// up in the checks on the result.
std::vector<std::uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Fills display memory and the DAC with known patterns to compare pictures with. expect_screen
// reads the machine as it is then, not a saved copy, so the patterns must stay unchanged until it
// has run.
class ScreenshotTest : public test_support::EditorFixture {
 protected:
  ScreenshotTest()
      : EditorFixture(
            {.machine = test_support::EditorSetup::kReset, .folder = "paint13_screenshot"}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    pc::Machine& m = pc::machine();
    // Neighbours across differ by 3 and neighbours down by 5, modulo 256, so a picture shifted by
    // one pixel does not match: (1, 0) holds 3, (0, 1) holds 5 and (100, 10) holds 350 - 256 = 94.
    for (std::size_t i = 0; i < pc::kScreenBytes; ++i) {
      m.vram[i] = static_cast<std::uint8_t>((i % 320) * 3 + (i / 320) * 5);
    }
    // The remainder keeps values in the DAC's 6 bits. Entry 1 is bytes 3 to 5, so 21, 28 and 35,
    // which differ and would show components in the wrong order.
    for (std::size_t i = 0; i < m.dac.size(); ++i) m.dac[i] = static_cast<std::uint8_t>(i * 7 % 64);
  }

  // The picture shows display memory through the DAC: picture pixel (x, y)
  // is the byte at (x / sx, y / sy), palette entry i the DAC's, widened.
  static void expect_screen(const PngImage& png, unsigned sx, unsigned sy) {
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320 * sx);
    EXPECT_EQ(png.height, 200 * sy);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    const pc::Machine& m = pc::machine();
    // 6 bits to 8: the top bits repeated below (0 -> 0, 63 -> 255).
    const auto widen = [](std::uint8_t v) { return static_cast<std::uint8_t>(v << 2 | v >> 4); };
    // A sample with both ends of the palette. Entry 9 holds 61, 4 and 11, widened to 247, 16 and
    // 44: 61 << 2 is 244, and 61 >> 4 adds 3.
    for (int i : {0, 1, 9, 100, 255}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(png.palette[i].red, widen(m.dac[3 * i]));
      EXPECT_EQ(png.palette[i].green, widen(m.dac[3 * i + 1]));
      EXPECT_EQ(png.palette[i].blue, widen(m.dac[3 * i + 2]));
    }
    // Counted and reported once: the 4:3 copy has 1,920,000 pixels, and a message for each would
    // bury the result.
    std::size_t wrong = 0;
    for (png_uint_32 y = 0; y < png.height; ++y) {
      for (png_uint_32 x = 0; x < png.width; ++x) {
        // Integer division maps a block of sx by sy pixels to one byte: with 5 and 6, pixel (7,
        // 13) is column 1 of row 2, so byte 641.
        wrong += png.pixels[y * png.width + x] != m.vram[(y / sy) * 320 + x / sx] ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0u) << "pixels that are not display memory's";
  }
};

TEST_F(ScreenshotTest, TheFrameIsIndexedWithTheDacAndAFiveBySixPixel) {
  const fs::path path = folder() / "frame.png";
  std::string error;
  ASSERT_TRUE(frontends::write_png_file(path.string(),
                                        frontends::screen_image(pc::machine(), Shape::Frame),
                                        frontends::Overwrite::Yes, &error))
      << error;
  const PngImage png = ReadPng(file_bytes(path));
  expect_screen(png, 1, 1);
  ASSERT_TRUE(png.has_phys);
  EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN);
  // Pixels per unit across and down: a pixel is 1/ppu_x wide and 1/ppu_y
  // tall, so 5 wide to 6 tall, as 320 x 200 fills a 4:3 screen.
  EXPECT_EQ(png.ppu_x * 5, png.ppu_y * 6);
}

TEST_F(ScreenshotTest, TheFourByThreeCopyIsFiveBySixBlocksOfSquarePixels) {
  const fs::path path = folder() / "big.png";
  std::string error;
  ASSERT_TRUE(frontends::write_png_file(path.string(),
                                        frontends::screen_image(pc::machine(), Shape::FourByThree),
                                        frontends::Overwrite::Yes, &error))
      << error;
  const PngImage png = ReadPng(file_bytes(path));
  expect_screen(png, 5, 6);
  EXPECT_EQ(png.width * 3, png.height * 4) << "4:3";
  ASSERT_TRUE(png.has_phys);
  EXPECT_EQ(png.ppu_x, png.ppu_y);
}

TEST_F(ScreenshotTest, ThePagesWriterGivesTheSamePictures) {
  for (const Shape shape : {Shape::Frame, Shape::FourByThree}) {
    const auto image = frontends::screen_image(pc::machine(), shape);
    // Both shapes use this one name, so the second round replaces the first round's file and needs
    // Overwrite::Yes.
    const fs::path path = folder() / "libpng.png";
    std::string error;
    ASSERT_TRUE(frontends::write_png_file(path.string(), image, frontends::Overwrite::Yes, &error));
    const PngImage ours = ReadPng(pc::web::encode_stored_png(image));
    const PngImage theirs = ReadPng(file_bytes(path));
    ASSERT_TRUE(ours.ok) << "libpng reads the stored PNG";
    expect_screen(ours, shape == Shape::Frame ? 1 : 5, shape == Shape::Frame ? 1 : 6);
    EXPECT_EQ(ours.ppu_x, theirs.ppu_x);
    EXPECT_EQ(ours.ppu_y, theirs.ppu_y);
    EXPECT_EQ(ours.unit, theirs.unit);
  }
}

TEST_F(ScreenshotTest, AFileIsNeverWrittenOver) {
  const fs::path path = folder() / "taken.png";
  // The temporary stream closes with this statement, so the four bytes are in the file before the
  // writer runs.
  std::ofstream(path) << "mine";
  std::string error;
  EXPECT_FALSE(frontends::write_png_file(path.string(),
                                         frontends::screen_image(pc::machine(), Shape::Frame),
                                         frontends::Overwrite::No, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(file_bytes(path).size(), 4u);
}

struct Numbering {
  const char* name;
  std::vector<std::string> existing;
  std::optional<int> next;
};

// Named in test output by its name, not by its bytes.
void PrintTo(const Numbering& c, std::ostream* os) { *os << c.name; }

class ScreenshotNumbers : public ::testing::TestWithParam<Numbering> {};

TEST_P(ScreenshotNumbers, FollowTheHighestTaken) {
  EXPECT_EQ(frontends::next_screenshot_number(GetParam().existing), GetParam().next);
}

// Names the numbers from 1 to 9999 except free_one. Counting starts at 1, so 0 leaves nothing out
// and gives a full folder.
std::vector<std::string> AllNumbersBut(int free_one) {
  std::vector<std::string> names;
  for (int n = 1; n <= 9999; ++n) {
    if (n != free_one) names.push_back(frontends::screenshot_names(n).frame);
  }
  return names;
}

// The highest number plus one is next, whether a frame or a 4:3 copy holds it. A name that differs
// in digits, letter case, prefix or ending does not count: had paint13-0009-4x4.png counted, the
// answer would be 10, not 1. Once 9999 is taken the lowest free number is used, so 9999 and 1 give
// 2.
INSTANTIATE_TEST_SUITE_P(
    Folders, ScreenshotNumbers,
    ::testing::Values(
        Numbering{"Empty", {}, 1},
        Numbering{"AfterTheHighest", {"paint13-0001.png", "paint13-0007.png"}, 8},
        Numbering{"TheCopyCountsToo", {"paint13-0003-4x3.png"}, 4},
        Numbering{"OtherNamesDoNot",
                  {"paint13-12.png", "paint13-0005.PNG", "xpaint13-0006.png", "paint13-0007.pngx",
                   "paint13-00a8.png", "paint13-0009-4x4.png", "a.pic"},
                  1},
        Numbering{"PastTheLastTheLowestFree", {"paint13-9999.png", "paint13-0001.png"}, 2},
        Numbering{"EveryNumberTaken", AllNumbersBut(0), std::nullopt},
        Numbering{"OneLeft", AllNumbersBut(4321), 4321}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ScreenshotTest, APairTakesTheNextNumberAndLeavesOthersAlone) {
  // Number 1 is free, but the pair goes after the highest taken, so it gets 3.
  std::ofstream(folder() / "paint13-0002.png") << "an older one";
  std::string error;
  const auto names = pc::window::save_screenshots(folder(), pc::machine(), &error);
  ASSERT_TRUE(names) << error;
  EXPECT_EQ(names->frame, "paint13-0003.png");
  EXPECT_EQ(names->four_by_three, "paint13-0003-4x3.png");
  expect_screen(ReadPng(file_bytes(folder() / names->frame)), 1, 1);
  expect_screen(ReadPng(file_bytes(folder() / names->four_by_three)), 5, 6);
  EXPECT_EQ(file_bytes(folder() / "paint13-0002.png").size(), 12u);
  // The first pair now lies in the folder, so the same call has to move on to 4.
  const auto again = pc::window::save_screenshots(folder(), pc::machine(), &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(again->frame, "paint13-0004.png");
}

}  // namespace
