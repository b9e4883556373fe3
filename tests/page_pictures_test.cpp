// The web page's picture functions (frontends/web/page_pictures.cpp), as
// the page calls them, here on the host: RGBA rows mapped into the BMP the
// editor writes, each cell the colour the rule gives its pixel
// (support/expected_colours.h, worked out from the rule's definition);
// sizes no canvas holds refused with the reason; a PIC made into an indexed
// PNG whose parts libpng reads back with the cells and the palette.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontends/web/page_png.h"
#include "support/expected_colours.h"

extern "C" {
std::uint8_t* paint13_picture_buffer(int size);
const std::uint8_t* paint13_picture_result();
int paint13_picture_result_size();
const char* paint13_picture_reason();
int paint13_picture_editor_reads(int size);
int paint13_picture_editor_size(int size);
int paint13_picture_begin(double width, double height);
void paint13_picture_rows(int count);
int paint13_picture_finish();
int paint13_picture_png(int size);
int paint13_picture_png_scanlines();
int paint13_picture_png_tail(int size);
int paint13_picture_stored_zlib(int size);
}

namespace {

void Give(const std::vector<std::uint8_t>& bytes) {
  std::memcpy(paint13_picture_buffer(static_cast<int>(bytes.size())), bytes.data(), bytes.size());
}

std::vector<std::uint8_t> Result() {
  const std::uint8_t* at = paint13_picture_result();
  return {at, at + paint13_picture_result_size()};
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PagePictures, RowsInStripsBecomeTheEditorsBmpByTheColourRule) {
  constexpr int kW = 5;
  constexpr int kH = 3;
  // Pixels of every kind: spread colours, a clear one, alpha 127 and 128.
  std::vector<std::uint8_t> rgba(4 * kW * kH);
  for (int i = 0; i < kW * kH; ++i) {
    rgba[4 * i] = static_cast<std::uint8_t>(37 * i);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(255 - 23 * i);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(91 * i);
    rgba[4 * i + 3] = 255;
  }
  rgba[4 * 1 + 3] = 0;
  rgba[4 * 2 + 3] = 127;
  rgba[4 * 3 + 3] = 128;
  ASSERT_EQ(paint13_picture_begin(kW, kH), 1) << paint13_picture_reason();
  // Two rows, then one, as the page hands strips over.
  Give({rgba.begin(), rgba.begin() + 4 * kW * 2});
  paint13_picture_rows(2);
  Give({rgba.begin() + 4 * kW * 2, rgba.end()});
  paint13_picture_rows(1);
  ASSERT_GT(paint13_picture_finish(), 0);
  const std::vector<std::uint8_t> bmp = Result();
  ASSERT_EQ(bmp.size(), 1078U + 8 * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int i = 4 * (y * kW + x);
      const std::uint8_t expected =
          test_support::expected_index(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
      // Rows from the bottom up, 8 bytes each.
      EXPECT_EQ(bmp[1078 + 8 * (kH - 1 - y) + x], expected) << "(" << x << ", " << y << ")";
    }
  }
  // The file is one the editor reads itself.
  Give(bmp);
  EXPECT_EQ(paint13_picture_editor_reads(static_cast<int>(bmp.size())), 1);
}

TEST(PagePictures, SizesNoCanvasHoldsAreRefused) {
  EXPECT_EQ(paint13_picture_begin(16384, 1), 0);
  EXPECT_NE(std::string(paint13_picture_reason()).find("16384 x 1 pixels"), std::string::npos);
  EXPECT_EQ(paint13_picture_begin(0, 5), 0);
  const std::vector<std::uint8_t> wide = Bytes("16384 1 5");
  Give(wide);
  EXPECT_EQ(paint13_picture_editor_reads(static_cast<int>(wide.size())), 1);
  EXPECT_EQ(paint13_picture_editor_size(static_cast<int>(wide.size())), 0);
  const std::vector<std::uint8_t> text = Bytes("hello\n");
  Give(text);
  EXPECT_EQ(paint13_picture_editor_reads(static_cast<int>(text.size())), 0);
  EXPECT_EQ(paint13_picture_png(static_cast<int>(text.size())), 0);
}

// libpng's reading of an indexed PNG in memory.
struct ReadPng {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int colour_type = -1;
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<png_color> palette;
};

ReadPng ReadBack(const std::vector<std::uint8_t>& bytes) {
  ReadPng out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
  } source{&bytes, 0};
  png_set_read_fn(png, &source, [](png_structp p, png_bytep to, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    if (s->at + n > s->bytes->size()) png_error(p, "short");
    std::memcpy(to, s->bytes->data() + s->at, n);
    s->at += n;
  });
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count) != 0)
      out.palette.assign(palette, palette + count);
    out.rows.assign(out.height, std::vector<std::uint8_t>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
  } else {
    out.rows.clear();
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

TEST(PagePictures, APicBecomesAnIndexedPngOfItsCellsAndTheScreensPalette) {
  const std::vector<std::uint8_t> pic = Bytes("3 2\r\n1 2 3\r\n40 50 250\r\n");
  Give(pic);
  ASSERT_EQ(paint13_picture_png(static_cast<int>(pic.size())), 1) << paint13_picture_reason();
  std::vector<std::uint8_t> file = Result();
  paint13_picture_png_scanlines();
  const std::vector<std::uint8_t> scanlines = Result();
  EXPECT_EQ(scanlines.size(), (3U + 1) * 2);
  // The page compresses the scanlines; a browser without a deflate stores them.
  Give(scanlines);
  paint13_picture_stored_zlib(static_cast<int>(scanlines.size()));
  const std::vector<std::uint8_t> zlib = Result();
  Give(zlib);
  paint13_picture_png_tail(static_cast<int>(zlib.size()));
  const std::vector<std::uint8_t> tail = Result();
  file.insert(file.end(), tail.begin(), tail.end());
  const ReadPng png = ReadBack(file);
  ASSERT_EQ(png.rows.size(), 2U) << "libpng reads the PNG";
  EXPECT_EQ(png.width, 3U);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.rows[0], (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(png.rows[1], (std::vector<std::uint8_t>{40, 50, 250}));
  // The palette: each 6-bit level of the VGA's default palette widened
  // to 8 bits (63 as 255), as the screenshots give it.
  ASSERT_EQ(png.palette.size(), 256U);
  const auto screen = test_support::screen_palette_rgb();
  for (std::size_t k = 0; k < 256; ++k) {
    const int v = screen[k].red / 4;
    EXPECT_EQ(png.palette[k].red, (v << 2) | (v >> 4)) << k;
  }
}

}  // namespace
