// A converted picture written out: PIC and BMP byte for byte as the
// editor writes a canvas of those cells (its encoders, the screen's
// palette in the BMP), and PNG and GIF as 8-bit indexed pictures in the
// screen's palette with its 6-bit levels as 8-bit, as the window's
// screenshots give them (PNG through the front ends' one libpng writer,
// GIF with giflib). Larger by whole numbers, or cut down to a thumbnail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture_files/encoded_file.h"
#include "picture_files/foreign_picture.h"

namespace convert {

enum class OutputFormat { kPic, kBmp, kPng, kGif };

// The format named by "pic", "bmp", "png" or "gif" in any case.
std::optional<OutputFormat> format_named(std::string_view name);
// The format that a file name's extension names.
std::optional<OutputFormat> format_of_file(std::string_view path);
const char* extension_of(OutputFormat format);  // ".pic", ...

struct ExportOptions {
  bool aspect = false;  // a PNG's pHYs of 6 across to 5 down
};

// An output's bytes, in whichever block its encoder made them.
class OutputBytes {
 public:
  OutputBytes() = default;
  explicit OutputBytes(picture_files::EncodedFile file) : file_(std::move(file)) {}
  explicit OutputBytes(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const std::uint8_t* data() const { return file_.ok() ? file_.data() : bytes_.data(); }
  std::size_t size() const { return file_.ok() ? file_.size : bytes_.size(); }

 private:
  picture_files::EncodedFile file_;
  std::vector<std::uint8_t> bytes_;
};

// The bytes of `picture` in `format`; nothing, with the reason in `why`.
std::optional<OutputBytes> encode(const picture_files::CanvasPicture& picture, OutputFormat format,
                                  const ExportOptions& options, std::string& why);

// Each cell as a `factor` x `factor` square.
picture_files::CanvasPicture scaled(const picture_files::CanvasPicture& picture, int factor);

// The picture at the size whose longer side is `size`, the other in
// proportion (at least 1), each pixel taken from the cell under its middle.
picture_files::CanvasPicture thumbnail(const picture_files::CanvasPicture& picture, int size);

// The screen's palette as 8-bit levels, red, green, blue for each entry.
std::vector<std::uint8_t> screen_palette_8bit();

}  // namespace convert
