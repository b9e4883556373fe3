// PNG pictures read with libpng, every colour type expanded to 8-bit RGBA.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

struct PngRead {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
  RgbaRows* rows = nullptr;
  std::string why;  // libpng's message, or the size's refusal
  bool size_refused = false;
  std::vector<std::uint8_t> row;  // one row, or every row when interlaced
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
  if (count > read->size - read->at) png_error(png, "the file ends before the picture does");
  std::memcpy(out, read->data + read->at, count);
  read->at += count;
}

void Failed(png_structp png, png_const_charp message) {
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  read->why = message != nullptr ? message : "damaged";
  png_longjmp(png, 1);
}

void Warned(png_structp /*png*/, png_const_charp /*message*/) {}

// Everything between setjmp and the last libpng call, with no object that
// a longjmp would have to destroy.
bool Run(png_structp png, png_infop info, PngRead& read) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &read, ReadBytes);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  read.why = read.rows->Size(width, height);
  if (!read.why.empty()) {
    read.size_refused = true;
    return false;
  }
  png_set_expand(png);
  png_set_packing(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const std::size_t stride = std::size_t{width} * 4;
  if (passes > 1) {
    read.row.resize(stride * height);
    for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png, read.row.data() + stride * y, nullptr);
      }
    }
    for (png_uint_32 y = 0; y < height; ++y) read.rows->Row(y, read.row.data() + stride * y);
  } else {
    read.row.resize(stride);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, read.row.data(), nullptr);
      read.rows->Row(y, read.row.data());
    }
  }
  return true;
}

}  // namespace

std::string DecodePng(const std::uint8_t* data, std::size_t size, RgbaRows& rows) {
  PngRead read;
  read.data = data;
  read.size = size;
  read.rows = &rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, Failed, Warned);
  if (png == nullptr) return "not enough memory to read the PNG";
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "not enough memory to read the PNG";
  }
  // A picture's size is judged by the caller; libpng's own limits stay
  // out of its way up to the largest canvas.
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
  const bool done = Run(png, info, read);
  png_destroy_read_struct(&png, &info, nullptr);
  if (done) return {};
  if (read.size_refused) return read.why;
  return "a damaged PNG: " + (read.why.empty() ? std::string("it cannot be read") : read.why);
}

}  // namespace picture_files
