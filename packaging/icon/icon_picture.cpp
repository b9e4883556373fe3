/*
 * Reads an icon's colour indices from a PIC file, enlarges them by whole factors, and puts them
 * out as an indexed PNG or as the text of a C++ header. Pictures pass between the functions by
 * value or const reference, with no state shared. Both outputs take their colours from
 * icon_palette_rgba, so which index is transparent is settled there alone. The functions that can
 * fail write their reason through `error`, which must not be null.
 */
#include "packaging/icon/icon_picture.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/common/frame_picture.h"
#include "frontends/common/png_file.h"
#include "picture_files/byte_stream.h"
#include "picture_files/input_file.h"
#include "picture_files/pic_number.h"
#include "platform/vga_palette.h"

namespace icon {

namespace {

// The message in read_pic spells this limit out as 1024, so the two have to change together.
constexpr int kMaxSide = 1024;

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
  picture.width = picture_files::PicSize(picture_files::ReadPicNumber(file));
  picture.height = picture_files::PicSize(picture_files::ReadPicNumber(file));
  // Checked before anything is reserved: a forged size can then ask for at most 1024 x 1024 =
  // 1,048,576 cells.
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
    // The range is checked before the cast to a byte, which would turn 256 into index 0. Reading
    // stops at the last cell, so whatever follows it in the file is ignored.
    if (!number.read || number.bits > 255) {
      *error = path + ": cell " + std::to_string(picture.indices.size() + 1) + " of " +
               std::to_string(cells) + " is missing or not a colour index (0-255)";
      return std::nullopt;
    }
    picture.indices.push_back(static_cast<std::uint8_t>(number.bits));
  }
  return picture;
}

// `factor` must be at least 1. The division finds the source pixel: at factor 3, columns 0 to 2
// come from column 0 and columns 3 to 5 from column 1.
IndexedPicture scale(const IndexedPicture& picture, int factor) {
  IndexedPicture scaled;
  scaled.width = picture.width * factor;
  scaled.height = picture.height * factor;
  scaled.indices.reserve(static_cast<std::size_t>(scaled.width) *
                         static_cast<std::size_t>(scaled.height));
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      scaled.indices.push_back(picture.at(x / factor, y / factor));
    }
  }
  return scaled;
}

// A 16 x 16 picture in a 512 icon: 25 x 512 x factor^2 <= 16 x 512^2 holds up to factor 18 (324
// against 327.68), so it becomes 288 pixels wide and starts at (512 - 288) / 2 = 112.
IndexedPicture maskable(const IndexedPicture& picture, int size, std::uint8_t background) {
  // w x h lies within the circle when (w/2)^2 + (h/2)^2 <= (0.4 size)^2,
  // that is 25 (w^2 + h^2) <= 16 size^2.
  const auto fits = [&](long long factor) {
    const long long w = picture.width * factor;
    const long long h = picture.height * factor;
    return 25 * (w * w + h * h) <= 16LL * size * size;
  };
  // Factor 1 is taken untested, so a picture too large for the circle is still drawn. The loop
  // ends because w and h grow with the factor, which needs a picture of at least one pixel.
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
      // At factor 1 the picture can be larger than the icon, and `left` or `top` is then negative;
      // what sticks out is cut off here, before it is used as an index.
      if (ox < 0 || oy < 0 || ox >= size || oy >= size) continue;
      const std::uint8_t index = scaled.at(x, y);
      out.indices[static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) +
                  static_cast<std::size_t>(ox)] = index == kTransparentIndex ? background : index;
    }
  }
  return out;
}

// The transparent entry keeps its colour and gets alpha 0.
std::array<std::uint8_t, 256 * 4> icon_palette_rgba() {
  const std::array<std::uint8_t, 768> vga = pc::default_vga_palette();
  std::array<std::uint8_t, 256 * 4> rgba{};
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) rgba[4 * i + c] = frontends::dac_to_8bit(vga[3 * i + c]);
    rgba[4 * i + 3] = i == kTransparentIndex ? 0 : 255;
  }
  return rgba;
}

bool write_indexed_png(const std::string& path, const IndexedPicture& picture, std::string* error) {
  const std::array<std::uint8_t, 256 * 4> rgba = icon_palette_rgba();
  std::uint8_t palette[256 * 3];
  std::uint8_t alpha[256];
  // A PNG keeps colours and transparency in separate tables, so the four-byte entries are split
  // into three and one.
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t c = 0; c < 3; ++c) palette[3 * i + c] = rgba[4 * i + c];
    alpha[i] = rgba[4 * i + 3];
  }
  const auto width = static_cast<std::size_t>(picture.width);
  const frontends::IndexedPng png{
      .width = picture.width,
      .height = picture.height,
      .palette = palette,
      .alpha = alpha,
      .row = [&](int y, std::uint8_t* out) {
        std::memcpy(out, picture.indices.data() + static_cast<std::size_t>(y) * width, width);
      }};
  // Built files: a failed one is removed, so that the build does not take
  // it for made; only a file, never a device or a pipe named instead.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  std::string message;
  const bool written = frontends::write_png(file, png, &message);
  // Closed whether or not the writing went well, and its result counts: buffered bytes may fail to
  // reach the disk only now. In that case `message` can be empty, hence the general wording below.
  const bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  *error = path + ": " + (message.empty() ? "cannot write" : message);
  struct stat named {};
  // lstat looks at the name itself, so a symbolic link is left in place, as a device is.
  if (::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode)) std::remove(path.c_str());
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
      // Every number is followed by a comma, the last one too, which a C++ initializer list
      // allows.
      for (std::size_t c = 0; c < 4; ++c) text += " " + std::to_string(palette[4 * i + c]) + ",";
    }
    text += "\n";
  }
  text += "};\n";
  return text;
}

}  // namespace icon
