// The icon tool's parts: reading the icon's PIC file strictly, making it
// larger by whole numbers, and the indexed PNG and the window's RGBA
// pixels it writes, in the VGA's default palette with index 255 clear.
#include "packaging/icon/icon_picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/script_run.h"

namespace {

using test_support::ScratchDir;

// Binary mode writes the CR LF of a case byte for byte. The stream is flushed and closed on
// return, so the whole text is on disk before the reader opens it.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// One text and what reading it must give. The cells stand in the order of the numbers in the file.
// With `ok` false the size and cells are never compared, so those cases give zeros and an empty
// list.
struct ReadCase {
  const char* name;
  const char* text;
  bool ok;
  int width;
  int height;
  std::vector<std::uint8_t> cells;
};

// Named in test output by its name, not by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// The cases run under the suite name Cases/IconPicRead, so the plain tests below can use the name
// IconPicRead with the default fixture without a clash.
class IconPicRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IconPicRead, TakesWholePicturesOnly) {
  const ReadCase& c = GetParam();
  ScratchDir dir;
  WriteText(dir / "icon.pic", c.text);
  std::string error;
  const auto picture = icon::read_pic((dir / "icon.pic").string(), &error);
  // Must stop the test on a mismatch: the lines below read through `picture`, which holds nothing
  // after a refusal.
  ASSERT_EQ(picture.has_value(), c.ok) << error;
  if (!c.ok) {
    EXPECT_NE(error.find("icon.pic"), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(picture->width, c.width);
  EXPECT_EQ(picture->height, c.height);
  EXPECT_EQ(picture->indices, c.cells);
}

// Each refused text has one reason to fail. CellsMissing gives three of the four numbers that 2 x
// 2 needs, 256 is the first value past a byte, and LargerThan1024 has its width one above the
// limit. Numbers past width x height are no fault: 1 x 1 takes the 4 and leaves 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, IconPicRead,
    ::testing::Values(
        // The writer's layout: CR LF line ends, two blanks after each cell.
        ReadCase{"WritersLayout", "2\r\n1\r\n7  12  \r\n", true, 2, 1, {7, 12}},
        ReadCase{"OneLineOfSingleBlanks", "2 2 0 255 16 31", true, 2, 2, {0, 255, 16, 31}},
        ReadCase{"LineFeedsAlone", "1\n2\n9\n10\n", true, 1, 2, {9, 10}},
        ReadCase{"NumbersAfterTheLastCellIgnored", "1 1 4 5 6", true, 1, 1, {4}},
        ReadCase{"CellsMissing", "2\r\n2\r\n1  2  3  \r\n", false, 0, 0, {}},
        ReadCase{"LetterAmongTheCells", "2 1 3 x", false, 0, 0, {}},
        ReadCase{"CellAbove255", "1 1 256", false, 0, 0, {}},
        ReadCase{"ZeroWidth", "0 1", false, 0, 0, {}},
        ReadCase{"NegativeHeight", "1 -1 5", false, 0, 0, {}},
        ReadCase{"LargerThan1024", "1025 1 0", false, 0, 0, {}},
        ReadCase{"Empty", "", false, 0, 0, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& p) { return p.param.name; });

TEST(IconPicRead, AMissingFileNamesTheFile) {
  std::string error;
  EXPECT_FALSE(icon::read_pic("/nonexistent/icon.pic", &error).has_value());
  EXPECT_NE(error.find("/nonexistent/icon.pic"), std::string::npos) << error;
}

TEST(IconPicRead, TheCommittedIconIs16By16) {
  std::string error;
  // The maskable test at the web sizes loops over 16 x 16 cells and divides by 16, so an icon of
  // another size has to change that test too.
  const auto picture = icon::read_pic(PAINT13_ICON_PIC, &error);
  ASSERT_TRUE(picture.has_value()) << error;
  EXPECT_EQ(picture->width, 16);
  EXPECT_EQ(picture->height, 16);
}

TEST(IconScale, EachPixelBecomesASquare) {
  const icon::IndexedPicture picture{2, 1, {7, 12}};
  const icon::IndexedPicture scaled = icon::scale(picture, 3);
  EXPECT_EQ(scaled.width, 6);
  EXPECT_EQ(scaled.height, 3);
  // The indices run row by row: each pixel is repeated three times along its row, and the whole
  // row is then repeated three times.
  const std::vector<std::uint8_t> row = {7, 7, 7, 12, 12, 12};
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 3; ++y) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(scaled.indices, expected);
}

TEST(IconScale, FactorOneKeepsThePicture) {
  const icon::IndexedPicture picture{1, 2, {3, 4}};
  EXPECT_EQ(icon::scale(picture, 1).indices, picture.indices);
}

// A maskable icon: the largest whole scale within the circle of radius
// 0.4 x size, centred, on the background, which fills the clear pixels.
TEST(IconMaskable, LargestScaleInsideTheSafeCircleOnTheBackground) {
  // 2 x 1 at size 10: 3 fits (25 (36 + 9) = 1125 <= 1600), 4 does not
  // (25 (64 + 16) = 2000): 6 x 3 pixels from (2, 3).
  const icon::IndexedPicture picture{2, 1, {7, icon::kTransparentIndex}};
  // The corners lie within the circle when half the diagonal is at most 0.4 x size, which in whole
  // numbers is 25 (w^2 + h^2) <= 16 size^2; at size 10 the right side is 1600. The top margin (10
  // - 3) / 2 is rounded down to 3.
  const icon::IndexedPicture out = icon::maskable(picture, 10, 8);
  ASSERT_EQ(out.width, 10);
  ASSERT_EQ(out.height, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Only the left 3 x 3 square keeps colour 7. The right one, x from 5 to 7, comes from the
      // clear pixel and must show the background 8.
      const bool ink = x >= 2 && x < 5 && y >= 3 && y < 6;
      EXPECT_EQ(out.at(x, y), ink ? 7 : 8) << "at " << x << ", " << y;
    }
  }
}

TEST(IconMaskable, TheCommittedIconAtTheWebSizes) {
  std::string error;
  const auto picture = icon::read_pic(PAINT13_ICON_PIC, &error);
  ASSERT_TRUE(picture.has_value()) << error;
  // 16 x 16 at 192: 6 x 16 = 96 fits (25 x 2 x 96^2 = 460800 <= 589824),
  // 7 x 16 = 112 does not (627200); at 512: 18 x 16 = 288.
  struct Size {
    int size;
    int side;
  };
  for (const Size s : {Size{192, 96}, Size{512, 288}}) {
    const icon::IndexedPicture out = icon::maskable(*picture, s.size, 8);
    // At 192 this gives a margin of 48 and a factor of 6, at 512 a margin of 112 and a factor of
    // 18.
    const int left = (s.size - s.side) / 2;
    const int factor = s.side / 16;
    // The pixels diagonally just outside two opposite corners, (47, 47) and (144, 144) at 192,
    // must be background.
    EXPECT_EQ(out.at(left - 1, left - 1), 8) << s.size;
    EXPECT_EQ(out.at(left + s.side, left + s.side), 8) << s.size;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const std::uint8_t index = picture->at(x, y);
        const std::uint8_t expected = index == icon::kTransparentIndex ? 8 : index;
        // The first and last pixel of each enlarged square are compared, so a wrong margin or
        // factor shows. At 192, cell (1, 0) covers x 54 to 59 and y 48 to 53.
        EXPECT_EQ(out.at(left + x * factor, left + y * factor), expected) << s.size;
        EXPECT_EQ(out.at(left + x * factor + factor - 1, left + y * factor + factor - 1), expected)
            << s.size;
      }
    }
  }
}

// Colours of the default palette, 6-bit values 0x2A and 0x3F scaled to
// 8 bits as the DAC's top bits repeated: 0xAA and 0xFF.
TEST(IconPalette, DefaultColoursWithIndex255Clear) {
  const auto rgba = icon::icon_palette_rgba();
  // Four bytes an entry, red, green, blue, alpha, widened to int so that a failure prints numbers
  // and not characters.
  const auto entry = [&](int i) {
    return std::vector<int>{rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]};
  };
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(entry(4), (std::vector<int>{0xAA, 0, 0, 255}));         // red
  // The green 0x55 comes from the 6-bit 0x15: 0x15 << 2 is 0x54, and its top two bits, 01, fill
  // the low end.
  EXPECT_EQ(entry(6), (std::vector<int>{0xAA, 0x55, 0, 255}));      // brown
  EXPECT_EQ(entry(15), (std::vector<int>{0xFF, 0xFF, 0xFF, 255}));  // white
  // Black like entry 255 but opaque, so the two differ in alpha alone.
  EXPECT_EQ(entry(254), (std::vector<int>{0, 0, 0, 255}));
  EXPECT_EQ(entry(255), (std::vector<int>{0, 0, 0, 0}));
}

TEST(IconPng, IsIndexedWithTheWholePaletteAndItsTransparency) {
  ScratchDir dir;
  const icon::IndexedPicture picture{3, 2, {4, 15, 255, 0, 6, 4}};
  std::string error;
  const std::string path = (dir / "icon.png").string();
  ASSERT_TRUE(icon::write_indexed_png(path, picture, &error)) << error;
  const test_support::PngImage png = test_support::ReadPngFile(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  // The file must hold the indices themselves, not colours looked up through the palette.
  EXPECT_EQ(png.pixels, picture.indices);
  ASSERT_EQ(png.palette.size(), 256u);
  EXPECT_EQ(png.palette[4].red, 0xAA);
  EXPECT_EQ(png.palette[4].green, 0);
  EXPECT_EQ(png.palette[15].blue, 0xFF);
  // A PNG may list fewer alpha values than colours, the rest being opaque. The clear index is the
  // last one, so all 256 have to be there.
  ASSERT_EQ(png.alpha.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(png.alpha[i], i == 255 ? 0 : 255) << "index " << i;
}

TEST(IconPng, AnUnwritablePathFailsWithItsName) {
  std::string error;
  EXPECT_FALSE(icon::write_indexed_png("/nonexistent/dir/icon.png", {1, 1, {0}}, &error));
  EXPECT_NE(error.find("/nonexistent/dir/icon.png"), std::string::npos) << error;
}

TEST(IconPng, AFailedWriteToADeviceLeavesTheDevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  ScratchDir dir;
  const std::string path = (dir / "full").string();
  // A device that takes no byte, as /dev/full.
  ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
  std::string error;
  // The device can be opened but refuses the data, so the failure comes after the open, when
  // removing a half-written file by its path would delete the node itself.
  EXPECT_FALSE(icon::write_indexed_png(path, {1, 1, {0}}, &error));
  struct stat after {};
  ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "the device was removed";
  // Still a character device, so no regular file was put in its place.
  EXPECT_TRUE(S_ISCHR(after.st_mode));
}

TEST(IconHeader, GivesTheSizeAndEachPixelsColour) {
  const std::string header = icon::rgba_header({2, 1, {4, 255}});
  EXPECT_NE(header.find("kWindowIconWidth = 2;"), std::string::npos) << header;
  EXPECT_NE(header.find("kWindowIconHeight = 1;"), std::string::npos) << header;
  // Index 4 gives 0xAA, 0, 0 opaque, with 0xAA written as 170, and index 255 gives four zeros. The
  // match includes the comma and line end after the last value.
  EXPECT_NE(header.find(" 170, 0, 0, 255, 0, 0, 0, 0,\n"), std::string::npos) << header;
}

}  // namespace
