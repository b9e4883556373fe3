#include "frontends/script/png_shot.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"

namespace script {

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

std::uint8_t dac_to_8_bits(std::uint8_t v) {
  v &= 0x3F;
  return static_cast<std::uint8_t>(v << 2 | v >> 4);
}

// Writes the image to an open file; false with the reason in `errors`.
// Only plain data lives in this frame, as libpng leaves it by longjmp.
bool write_png_to(std::FILE* file, PngErrors* errors) {
  const pc::Machine& m = pc::machine();
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = dac_to_8_bits(m.dac[3 * i]);
    palette[i].green = dac_to_8_bits(m.dac[3 * i + 1]);
    palette[i].blue = dac_to_8_bits(m.dac[3 * i + 2]);
  }
  png_bytep rows[pc::kScreenHeight];
  for (std::size_t y = 0; y < pc::kScreenHeight; ++y) {
    rows[y] = const_cast<png_bytep>(m.vram.data() + y * pc::kScreenWidth);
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
  png_set_IHDR(png, info, pc::kScreenWidth, pc::kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool fail_with_errno(std::string* error) {
  if (error != nullptr) *error = std::strerror(errno);
  return false;
}

// Closes `file`; false with the reason when the data did not all reach
// it. errno is cleared before the writing starts, so a failed write, flush
// or close leaves its reason there.
bool close_file(std::FILE* file, bool written, std::string* error) {
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  if (errno == 0) errno = EIO;
  return fail_with_errno(error);
}

}  // namespace

bool write_png_shot(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail_with_errno(error);
  PngErrors errors;
  errno = 0;
  const bool written = write_png_to(file, &errors);
  if (!written && errno == 0) {
    std::fclose(file);
    if (error != nullptr) *error = errors.message;
    return false;
  }
  return close_file(file, written, error);
}

bool write_dump(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail_with_errno(error);
  const pc::Machine& m = pc::machine();
  errno = 0;
  const bool written = std::fwrite(m.vram.data(), 1, pc::kScreenBytes, file) == pc::kScreenBytes;
  return close_file(file, written, error);
}

}  // namespace script
