#include "frontends/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "frontends/common/written_file.h"

namespace frontends {

namespace {

// libpng reports errors through these; the message is kept for the caller
// and the writer unwinds to its setjmp point.
struct PngErrors {
  char message[256] = {};
};

void on_png_error(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Writes the image to an open file; false with the reason in `errors`.
// Only plain data lives in this frame, as libpng leaves it by longjmp;
// `row` is the caller's buffer of image.width bytes.
bool write_png_to(std::FILE* file, const ScreenImage& image, std::uint8_t* row, PngErrors* errors) {
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = image.palette[3 * i];
    palette[i].green = image.palette[3 * i + 1];
    palette[i].blue = image.palette[3 * i + 2];
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(errors->message, sizeof errors->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(errors->message, sizeof errors->message, "out of memory");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_pHYs(png, info, image.ppu_x, image.ppu_y, PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    image.row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png_file(const std::string& path, const ScreenImage& image, Overwrite overwrite,
                    std::string* error) {
  // "x": created here or not at all, so no file is ever written over.
  std::FILE* file = std::fopen(path.c_str(), overwrite == Overwrite::Yes ? "wb" : "wbx");
  if (file == nullptr) return fail_with_errno(error);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width));
  PngErrors errors;
  errno = 0;
  const bool written = write_png_to(file, image, row.data(), &errors);
  if (!written && errno == 0) {
    std::fclose(file);
    if (error != nullptr) *error = errors.message;
    return false;
  }
  return close_written_file(file, written, error);
}

}  // namespace frontends
