// A picture as a canvas's cells, row by row, and what a canvas can hold;
// the editor's own formats (PIC and the 8-bit BMPs it reads) decoded into
// one exactly as the editor reads them: its decoders, the colour table
// mapped onto the screen's palette, cells the file does not reach left 15;
// and a picture encoded as the 8-bit BMP the editor writes, with the
// screen's palette as its colour table. No library beyond the editor's
// own code: the web page uses it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture_files/encoded_file.h"

namespace picture_files {

// The largest canvas: its column table is one request of 4 bytes a column
// counted in 16 bits (PaintClass::MaxColumns), and its sizes are signed
// 16-bit numbers.
inline constexpr std::uint32_t kMaxCanvasWidth = 65535 / 4;
inline constexpr std::uint32_t kMaxCanvasHeight = 32767;

enum class PictureFormat {
  kUnknown,
  kPic,
  kEditorBmp,  // an 8-bit BMP the editor reads itself
  kOtherBmp,
  kPng,
  kGif,
  kJpeg,
  kWebp,
  kTga,
  kNetpbm,
};

// "PIC", "BMP", "PNG", ... ("no picture" for kUnknown).
const char* FormatName(PictureFormat format);

struct CanvasLimits {
  std::uint32_t width = kMaxCanvasWidth;
  std::uint32_t height = kMaxCanvasHeight;
  std::uint64_t cells = std::uint64_t{kMaxCanvasWidth} * kMaxCanvasHeight;
};

struct CanvasPicture {
  std::string refusal;  // not empty: turned down, and nothing below holds
  PictureFormat format = PictureFormat::kUnknown;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> cells;  // row by row from the top

  std::uint8_t at(std::uint32_t x, std::uint32_t y) const {
    return cells[std::size_t{y} * width + x];
  }
};

// True when the bytes begin as a PIC file that the editor reads (its
// header), and as an 8-bit BMP that it reads (its two headers).
bool IsPic(const std::uint8_t* data, std::size_t size);
bool IsEditorBmp(const std::uint8_t* data, std::size_t size);

// The width and height that the headers of a PIC or an 8-bit BMP that the
// editor reads give (before any memory is taken for the cells); false for
// any other file.
bool EditorPictureSize(const std::uint8_t* data, std::size_t size, std::int32_t& width,
                       std::int32_t& height);

// For a PIC or an 8-bit BMP that the editor reads itself: the reason its
// header's size cannot be a canvas, judged from the header alone (the
// first bytes of the file are enough), or empty.
std::string EditorPictureSizeRefusal(const std::uint8_t* data, std::size_t size,
                                     const CanvasLimits& limits = {});

// Decodes a PIC or an 8-bit BMP that the editor reads; anything else is
// refused.
CanvasPicture DecodeEditorPicture(const std::uint8_t* data, std::size_t size,
                                  const CanvasLimits& limits = {});

// The reason a picture of this size cannot be a canvas, or empty.
std::string SizeRefusal(std::uint64_t width, std::uint64_t height, const CanvasLimits& limits);

// The BMP the editor writes for `picture` (at most kMaxCanvasWidth x
// kMaxCanvasHeight), with the screen's palette as its colour table.
EncodedFile EditorBmp(const CanvasPicture& picture);

}  // namespace picture_files
