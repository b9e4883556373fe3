// The PNG writer: libpng's write calls, its error hooks and the file
// opened, closed and its failures told.
#include "frontends/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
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

// Only plain data lives in this frame, as libpng leaves it by longjmp;
// `row` is the caller's buffer of picture.width bytes.
bool write_rows(std::FILE* file, const IndexedPng& picture, std::uint8_t* row, PngErrors* errors) {
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = picture.palette[3 * i];
    palette[i].green = picture.palette[3 * i + 1];
    palette[i].blue = picture.palette[3 * i + 2];
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  if (picture.alpha != nullptr) png_set_tRNS(png, info, picture.alpha, 256, nullptr);
  if (picture.ppu_x != 0 && picture.ppu_y != 0) {
    png_set_pHYs(png, info, picture.ppu_x, picture.ppu_y, PNG_RESOLUTION_UNKNOWN);
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    picture.row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_png(std::FILE* file, const IndexedPng& png, std::string* message) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(png.width));
  PngErrors errors;
  if (write_rows(file, png, row.data(), &errors)) return true;
  if (message != nullptr) *message = errors.message;
  return false;
}

bool write_png_file(const std::string& path, const IndexedPng& png, Overwrite overwrite,
                    std::string* error) {
  // "x": created here or not at all, so no file is ever written over.
  std::FILE* file = std::fopen(path.c_str(), overwrite == Overwrite::Yes ? "wb" : "wbx");
  if (file == nullptr) return fail_with_errno(error);
  std::string message;
  errno = 0;
  const bool written = write_png(file, png, &message);
  if (!written && errno == 0) {
    std::fclose(file);
    if (error != nullptr) *error = message.empty() ? "out of memory" : message;
    return false;
  }
  return close_written_file(file, written, error);
}

bool write_png_file(const std::string& path, const ScreenImage& image, Overwrite overwrite,
                    std::string* error) {
  const IndexedPng png{.width = image.width,
                       .height = image.height,
                       .palette = image.palette.data(),
                       .ppu_x = image.ppu_x,
                       .ppu_y = image.ppu_y,
                       .row = [&image](int y, std::uint8_t* out) { image.row(y, out); }};
  return write_png_file(path, png, overwrite, error);
}

}  // namespace frontends
