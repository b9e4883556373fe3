/*
 * Turns a PIC file into the forms an icon is needed in. read_pic checks the file and yields an
 * IndexedPicture, scale and maskable build larger pictures from it without changing it, and
 * write_indexed_png or rgba_header puts the result out. Pixels stay palette indices until output,
 * where both writers take their colours from icon_palette_rgba, so the PNG and the header agree on
 * every colour and on the transparent index. Functions that can fail put a reason starting with
 * the path in the caller's string.
 */
#include "packaging/icon/icon_picture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "picture_files/byte_stream.h"
#include "picture_files/input_file.h"
#include "picture_files/pic_number.h"
#include "platform/vga_palette.h"

namespace icon {

namespace {

// Bounds each side before memory is reserved, so a picture has at most 1024 x 1024 = 1,048,576
// cells. The error text in read_pic repeats the number and must change with it.
constexpr int kMaxSide = 1024;

// Repeats the top two of the six bits at the bottom, so the full range is reached: 0 stays 0, 32
// becomes 128 + 2 = 130 and 63 becomes 252 + 3 = 255. A plain shift would leave white at 252.
std::uint8_t six_to_eight_bits(std::uint8_t v) {
  v &= 0x3F;
  return static_cast<std::uint8_t>(v << 2 | v >> 4);
}

// Carries libpng's message across the longjmp to write_indexed_png. It stays empty when the
// failure did not come through on_png_error.
struct PngErrors {
  char message[256] = {};
};

// libpng requires that an error handler not return, so this one jumps to the setjmp in
// write_png_to. The message is copied first, cut to 255 characters if longer.
void on_png_error(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::snprintf(errors->message, sizeof errors->message, "%s", message);
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which would print warnings; they do not make the write fail.
void on_png_warning(png_structp, png_const_charp) {}

// Only plain data lives in this frame, as libpng leaves it by longjmp.
bool write_png_to(std::FILE* file, const IndexedPicture& picture, png_bytep* rows,
                  PngErrors* errors) {
  const std::array<std::uint8_t, 256 * 4> rgba = icon_palette_rgba();
  png_color palette[256];
  png_byte alpha[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = rgba[4 * i];
    palette[i].green = rgba[4 * i + 1];
    palette[i].blue = rgba[4 * i + 2];
    alpha[i] = rgba[4 * i + 3];
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, on_png_error, on_png_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Reached a second time, with a nonzero value, when a later libpng call fails. It comes after
  // both structures are made, so `png` and `info` do not change between setjmp and the jump and
  // can still be destroyed here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_set_tRNS(png, info, alpha, 256, nullptr);
  // libpng keeps only the pointer to the rows, so the caller's row array and cells must live until
  // png_write_png returns.
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<IndexedPicture> read_pic(const std::string& path, std::string* error) {
  picture_files::InputFile source(path.c_str());
  if (!source.is_open()) {
    *error = path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::uint8_t buffer[4096];
  picture_files::ByteStream file(source, 0, buffer, sizeof buffer);
  IndexedPicture picture;
  // The width comes before the height in the file, and the cells follow from the same stream, so
  // the order of these reads matters.
  picture.width = picture_files::PicSize(picture_files::ReadPicNumber(file));
  picture.height = picture_files::PicSize(picture_files::ReadPicNumber(file));
  if (picture.width < 1 || picture.height < 1 || picture.width > kMaxSide ||
      picture.height > kMaxSide) {
    *error = path + ": not a PIC picture of 1 to 1024 pixels each way";
    return std::nullopt;
  }
  const std::size_t cells =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  picture.indices.reserve(cells);
  while (picture.indices.size() < cells) {
    const picture_files::PicNumber number = picture_files::ReadPicNumber(file);
    // Both a file that ends early and a number above 255 stop the reading. The message counts
    // cells from 1, so a failure with 12 cells already stored names cell 13.
    if (!number.read || number.bits > 255) {
      *error = path + ": cell " + std::to_string(picture.indices.size() + 1) + " of " +
               std::to_string(cells) + " is missing or not a colour index (0-255)";
      return std::nullopt;
    }
    picture.indices.push_back(static_cast<std::uint8_t>(number.bits));
  }
  return picture;
}

IndexedPicture scale(const IndexedPicture& picture, int factor) {
  IndexedPicture scaled;
  scaled.width = picture.width * factor;
  scaled.height = picture.height * factor;
  scaled.indices.reserve(static_cast<std::size_t>(scaled.width) *
                         static_cast<std::size_t>(scaled.height));
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      // Integer division picks the source pixel: with a factor of 3, output columns 0 to 2 read
      // column 0 and columns 3 to 5 read column 1. The factor must be at least 1.
      scaled.indices.push_back(picture.at(x / factor, y / factor));
    }
  }
  return scaled;
}

// For a 32 x 32 picture and size 512, the limit is 16 x 512 x 512 = 4,194,304. Factor 9 gives 25 x
// (288 x 288 x 2) = 4,147,200 and fits, factor 10 gives 5,120,000 and does not, so the picture is
// drawn 288 wide from column 112.
IndexedPicture maskable(const IndexedPicture& picture, int size, std::uint8_t background) {
  // w x h lies within the circle when (w/2)^2 + (h/2)^2 <= (0.4 size)^2,
  // that is 25 (w^2 + h^2) <= 16 size^2.
  const auto fits = [&](long long factor) {
    const long long w = picture.width * factor;
    const long long h = picture.height * factor;
    return 25 * (w * w + h * h) <= 16LL * size * size;
  };
  // Factor 1 is taken without a test, so a picture too large for the circle is still drawn. The
  // search ends only because the sides are positive; an empty picture would fit at every factor.
  int factor = 1;
  while (fits(factor + 1)) ++factor;
  const IndexedPicture scaled = scale(picture, factor);
  IndexedPicture out;
  out.width = size;
  out.height = size;
  out.indices.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), background);
  const int left = (size - scaled.width) / 2;
  const int top = (size - scaled.height) / 2;
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      const int ox = left + x;
      const int oy = top + y;
      // Cuts off what lies outside when the picture is larger than the icon: 32 pixels in a size
      // of 16 start at -8, and only the middle 16 are kept.
      if (ox < 0 || oy < 0 || ox >= size || oy >= size) continue;
      const std::uint8_t index = scaled.at(x, y);
      out.indices[static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(ox)] = index == kTransparentIndex ? background : index;
    }
  }
  return out;
}

std::array<std::uint8_t, 256 * 4> icon_palette_rgba() {
  const std::array<std::uint8_t, 768> vga = pc::default_vga_palette();
  std::array<std::uint8_t, 256 * 4> rgba{};
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) rgba[4 * i + c] = six_to_eight_bits(vga[3 * i + c]);
    rgba[4 * i + 3] = i == kTransparentIndex ? 0 : 255;
  }
  return rgba;
}

bool write_indexed_png(const std::string& path, const IndexedPicture& picture, std::string* error) {
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    // The rows point into the picture's own cells, with no copy. libpng's type is not const, but
    // writing without transforms only reads them.
    rows[y] =
        const_cast<png_bytep>(picture.indices.data() + y * static_cast<std::size_t>(picture.width));
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  PngErrors errors;
  const bool written = write_png_to(file, picture, rows.data(), &errors);
  // Buffered bytes may reach the disk only at the close, so a failure here counts as a failed
  // write.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  *error = path + ": " + (errors.message[0] != '\0' ? errors.message : "cannot write");
  // Removes the partial file, so that a later build step cannot take it for a finished icon.
  std::remove(path.c_str());
  return false;
}

std::string rgba_header(const IndexedPicture& picture) {
  const std::array<std::uint8_t, 256 * 4> palette = icon_palette_rgba();
  std::string text =
      "// Made at build time from the icon's PIC file; not to be edited.\n"
      "#pragma once\n\n#include <cstdint>\n\n";
  text += "inline constexpr int kWindowIconWidth = " + std::to_string(picture.width) + ";\n";
  text += "inline constexpr int kWindowIconHeight = " + std::to_string(picture.height) + ";\n";
  text += "inline constexpr std::uint8_t kWindowIconRgba[] = {\n";
  for (int y = 0; y < picture.height; ++y) {
    text += "   ";
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t i = picture.at(x, y);
      for (std::size_t c = 0; c < 4; ++c) text += " " + std::to_string(palette[4 * i + c]) + ",";
    }
    text += "\n";
  }
  text += "};\n";
  return text;
}

}  // namespace icon
