// The editor's own formats as canvas pictures, without the libraries of
// the others (what the web page uses): the sizes their headers give, the
// cells as the editor reads them, and the BMP the editor writes for a
// picture, whose header, colour table and rows are checked against the
// BMP layout byte by byte.
#include "picture_files/canvas_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/expected_colours.h"

namespace {

namespace pf = picture_files;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct SizeCase {
  const char* name;
  std::string bytes;
  bool sized;
  std::int32_t width;
  std::int32_t height;
};
// By its name: GoogleTest would print the struct's bytes, padding and all.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class EditorPictureSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EditorPictureSizeTest, IsTheHeadersSize) {
  const SizeCase& c = GetParam();
  const std::vector<std::uint8_t> bytes = Bytes(c.bytes);
  std::int32_t width = -1;
  std::int32_t height = -1;
  ASSERT_EQ(pf::EditorPictureSize(bytes.data(), bytes.size(), width, height), c.sized);
  if (!c.sized) return;
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

// An 8-bit BMP's first 54 bytes of the given size (the rest not needed to
// tell its size).
std::string BmpHeaders(std::int32_t width, std::int32_t height) {
  std::string h(1078, '\0');
  h[0] = 'B';
  h[1] = 'M';
  auto put = [&h](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(14, 40);
  put(18, static_cast<std::uint32_t>(width));
  put(22, static_cast<std::uint32_t>(height));
  h[26] = 1;
  h[28] = 8;
  return h;
}

INSTANTIATE_TEST_SUITE_P(
    Headers, EditorPictureSizeTest,
    ::testing::Values(SizeCase{"Pic", "16383 32767 1", true, 16383, 32767},
                      SizeCase{"PicShortOfItsCells", "300 200\r\n", true, 300, 200},
                      SizeCase{"Bmp", BmpHeaders(5, 3), true, 5, 3},
                      SizeCase{"Text", "hello\n", false, 0, 0}, SizeCase{"Empty", "", false, 0, 0},
                      SizeCase{"BmpTopDown", BmpHeaders(5, -3), false, 0, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return param.param.name; });

TEST(DecodeEditorPicture, RefusesWhatTheEditorDoesNotRead) {
  const std::vector<std::uint8_t> png = Bytes(std::string("\x89PNG\r\n\x1a\n", 8));
  const pf::CanvasPicture picture = pf::DecodeEditorPicture(png.data(), png.size());
  EXPECT_NE(picture.refusal, "");
  EXPECT_TRUE(picture.cells.empty());
  const std::vector<std::uint8_t> pic = Bytes("2 1 7 8");
  pf::CanvasLimits small;
  small.cells = 1;
  EXPECT_NE(pf::DecodeEditorPicture(pic.data(), pic.size(), small).refusal.find("2 x 1 pixels"),
            std::string::npos);
}

TEST(EditorBmp, IsTheEditorsLayoutWithTheScreensPalette) {
  pf::CanvasPicture picture;
  picture.width = 5;
  picture.height = 3;
  picture.cells = {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 250, 251, 252, 253, 254};
  const pf::EncodedFile bmp = pf::EditorBmp(picture);
  ASSERT_TRUE(bmp.ok());
  const std::uint8_t* b = bmp.data();
  ASSERT_EQ(bmp.size, 1078U + 8 * 3);  // rows of 5 padded to 8
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b + 2), 1078U + 24);
  EXPECT_EQ(Le32(b + 10), 1078U);
  EXPECT_EQ(Le32(b + 18), 5U);
  EXPECT_EQ(Le32(b + 22), 3U);
  EXPECT_EQ(b[28], 8);
  // The colour table: the screen's palette, each 6-bit level v as v * 4.
  const auto palette = test_support::screen_palette_rgb();
  for (std::size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(b[54 + 4 * i + 2], palette[i].red) << "red of " << i;
    EXPECT_EQ(b[54 + 4 * i + 1], palette[i].green) << "green of " << i;
    EXPECT_EQ(b[54 + 4 * i], palette[i].blue) << "blue of " << i;
  }
  // The rows from the bottom one up, each padded with zeros.
  const std::vector<std::uint8_t> rows(b + 1078, b + bmp.size);
  EXPECT_EQ(rows, (std::vector<std::uint8_t>{250, 251, 252, 253, 254, 0, 0, 0, 10, 11, 12, 13,
                                             14,  0,   0,   0,   0,   1, 2, 3, 4,  0,  0,  0}));
}

}  // namespace
