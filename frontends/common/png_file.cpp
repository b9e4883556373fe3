// The PNG writer: libpng's write calls into a file or into memory, its
// error hooks, and the bytes saved whole (picture_files/safe_save.h) or as
// a new file complete before it has its name (complete_file.h).
#include "frontends/common/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <new>
#include <vector>

#include "frontends/common/written_file.h"
#include "picture_files/complete_file.h"
#include "picture_files/safe_save.h"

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

// Where libpng's bytes go: a stdio file or a buffer in memory.
struct PngOutput {
  std::FILE* file = nullptr;
  std::vector<std::uint8_t>* bytes = nullptr;
};

void to_memory(png_structp png, png_bytep data, png_size_t size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + size);
}

void flush_memory(png_structp) {}

// Only plain data lives in this frame, as libpng leaves it by longjmp;
// `row` is the caller's buffer of picture.width bytes.
bool write_rows(const PngOutput& output, const IndexedPng& picture, std::uint8_t* row,
                PngErrors* errors) {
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
  if (output.file != nullptr) {
    png_init_io(png, output.file);
  } else {
    png_set_write_fn(png, output.bytes, to_memory, flush_memory);
  }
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

bool write_to(const PngOutput& output, const IndexedPng& png, std::string* message) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(png.width));
  PngErrors errors;
  if (write_rows(output, png, row.data(), &errors)) return true;
  if (message != nullptr) *message = errors.message[0] != '\0' ? errors.message : "out of memory";
  return false;
}

}  // namespace

bool write_png(std::FILE* file, const IndexedPng& png, std::string* message) {
  return write_to({.file = file}, png, message);
}

bool encode_png(const IndexedPng& png, std::vector<std::uint8_t>& bytes, std::string* message) {
  bytes.clear();
  try {
    return write_to({.bytes = &bytes}, png, message);
  } catch (const std::bad_alloc&) {
    if (message != nullptr) *message = "out of memory";
    return false;
  }
}

bool write_png_file(const std::string& path, const IndexedPng& png, Overwrite overwrite,
                    std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!encode_png(png, bytes, error)) return false;
  errno = 0;
  if (overwrite == Overwrite::Yes) {
    if (picture_files::WriteWholeHostFile(path.c_str(), bytes.data(), bytes.size())) return true;
  } else {
    picture_files::CompleteFile file;
    if (file.write(path.c_str(), bytes.data(), bytes.size()) && file.take_name(path.c_str())) {
      return true;
    }
  }
  if (errno == 0) errno = EIO;
  return fail_with_errno(error);
}

bool write_png_file(const std::string& path, const ScreenImage& image, Overwrite overwrite,
                    std::string* error) {
  return write_png_file(path, indexed_png(image), overwrite, error);
}

IndexedPng indexed_png(const ScreenImage& image) {
  return {.width = image.width,
          .height = image.height,
          .palette = image.palette.data(),
          .ppu_x = image.ppu_x,
          .ppu_y = image.ppu_y,
          .row = [&image](int y, std::uint8_t* out) { image.row(y, out); }};
}

}  // namespace frontends
