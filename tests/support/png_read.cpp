/*
 * Decodes a PNG held in memory into a PngImage through libpng. ReadPngFile loads the file and
 * hands its bytes to ReadPng, which lets ReadInto pull them through a read callback. A decoding
 * error jumps back into ReadInto and comes out as ok being false, not as an exception.
 */
#include "support/png_read.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <fstream>
#include <iterator>

namespace test_support {

namespace {

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  // png_error doesn't return, so a truncated file never reaches the copy.
  if (src->at + n > src->bytes->size()) png_error(png, "past the end");
  std::copy_n(src->bytes->data() + src->at, n, out);
  src->at += n;
}

// Only plain data lives in this frame, as libpng leaves it by longjmp.
void ReadInto(Source* src, PngImage* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Zero on the first pass; a libpng error returns here a second time with another value. It has
  // to come before the calls that read the data.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out->ok = false;
    return;
  }
  png_set_user_limits(png, 4096, 4096);
  png_set_read_fn(png, src, read_from_memory);
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bit_depth = png_get_bit_depth(png, info);
  out->color_type = png_get_color_type(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  // Copied, because colors points into storage that is freed with info below.
  if (png_get_PLTE(png, info, &colors, &count) != 0) out->palette.assign(colors, colors + count);
  png_bytep alpha = nullptr;
  int alphas = 0;
  if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) != 0) {
    out->alpha.assign(alpha, alpha + alphas);
  }
  out->has_phys = png_get_pHYs(png, info, &out->ppu_x, &out->ppu_y, &out->unit) != 0;
  // Any other depth leaves pixels empty and ok false, though the header fields are filled.
  if (out->bit_depth == 8) {
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < out->height; ++y) {
      out->pixels.insert(out->pixels.end(), rows[y], rows[y] + out->width);
    }
    out->ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

PngImage ReadPng(const std::vector<std::uint8_t>& bytes) {
  PngImage image;
  Source src{&bytes, 0};
  ReadInto(&src, &image);
  return image;
}

PngImage ReadPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return ReadPng(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace test_support
