// Any picture the program opens, decoded from its bytes into a canvas's
// cells: PIC and the 8-bit BMPs that the editor reads, exactly as the
// editor reads them (its decoders, the colour table mapped onto the
// screen's palette, cells the file does not reach left 15), and the
// pictures with colours of their own (PNG, GIF, JPEG, WebP, TGA, the
// netpbm formats, the other BMPs) through the colour rule
// (colour_rule.h). A picture is judged by its size before any memory is
// taken for its pixels: one that no canvas can hold is refused, with the
// reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "picture_files/colour_rule.h"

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

// The format the bytes are in, by their first bytes; a TGA (which has no
// mark of its own) is what stays when no other format fits and its
// header can be read.
PictureFormat SniffPicture(const std::uint8_t* data, std::size_t size);

// True for the formats the editor opens itself, as they are.
inline bool EditorReads(PictureFormat format) {
  return format == PictureFormat::kPic || format == PictureFormat::kEditorBmp;
}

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

// Decodes the picture in `data`; `rule` maps the colours of the pictures
// that have their own (and keeps what it found for the next picture).
CanvasPicture DecodePicture(const std::uint8_t* data, std::size_t size, ColourRule& rule,
                            const CanvasLimits& limits = {});

// The reason a picture of this size cannot be a canvas, or empty.
std::string SizeRefusal(std::uint64_t width, std::uint64_t height, const CanvasLimits& limits);

// For a PIC or an 8-bit BMP that the editor reads itself: the reason its
// header's size cannot be a canvas, judged from the header alone (the
// first bytes of the file are enough), or empty.
std::string EditorPictureSizeRefusal(const std::uint8_t* data, std::size_t size,
                                     const CanvasLimits& limits = {});

}  // namespace picture_files
