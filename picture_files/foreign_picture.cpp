#include "picture_files/foreign_picture.h"

#include <cstring>

#include "picture_files/bmp_decoder.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/rgba_rows.h"
#include "picture_files/screen_palette.h"

namespace picture_files {

namespace {

constexpr std::uint8_t kBlankCell = 15;  // what a new canvas holds

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* mark, std::size_t at = 0) {
  const std::size_t length = std::strlen(mark);
  return size >= at + length && std::memcmp(data + at, mark, length) == 0;
}

bool IsEditorBmp(const std::uint8_t* data, std::size_t size) {
  MemoryBytes bytes(data, size);
  BmpDecoder bmp(bytes);
  return !bmp.ReadFileHeader() && !bmp.ReadInfoHeader();
}

bool IsNetpbm(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '7') return false;
  const int c = data[2];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsPic(const std::uint8_t* data, std::size_t size) {
  MemoryBytes bytes(data, size);
  PicDecoder pic(bytes);
  return !pic.ReadHeader();
}

// Cells in the canvas's column order, every one kBlankCell.
class Columns {
 public:
  Columns(std::uint32_t width, std::uint32_t height)
      : cells_(std::size_t{width} * height, kBlankCell), columns_(width) {
    for (std::uint32_t x = 0; x < width; ++x) columns_[x] = cells_.data() + std::size_t{x} * height;
  }
  std::uint8_t* const* get() { return columns_.data(); }

 private:
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t*> columns_;
};

CanvasPicture Refused(PictureFormat format, std::string why) {
  CanvasPicture picture;
  picture.format = format;
  picture.refusal = std::move(why);
  return picture;
}

CanvasPicture DecodePic(const std::uint8_t* data, std::size_t size, const CanvasLimits& limits) {
  MemoryBytes bytes(data, size);
  PicDecoder pic(bytes);
  if (const Refusal refusal = pic.ReadHeader())
    return Refused(PictureFormat::kPic, refusal.message);
  CanvasPicture picture;
  picture.format = PictureFormat::kPic;
  picture.refusal = SizeRefusal(static_cast<std::uint64_t>(pic.width()),
                                static_cast<std::uint64_t>(pic.height()), limits);
  if (!picture.refusal.empty()) return picture;
  picture.width = static_cast<std::uint32_t>(pic.width());
  picture.height = static_cast<std::uint32_t>(pic.height());
  Columns columns(picture.width, picture.height);
  pic.ReadCells(columns.get());
  picture.cells.resize(std::size_t{picture.width} * picture.height);
  ColumnsToRows(columns.get(), pic.width(), pic.height(), picture.cells.data(), picture.width,
                RowOrder::kTopFirst);
  return picture;
}

CanvasPicture DecodeEditorBmp(const std::uint8_t* data, std::size_t size,
                              const CanvasLimits& limits) {
  MemoryBytes bytes(data, size);
  BmpDecoder bmp(bytes);
  if (const Refusal refusal = bmp.ReadHeaders()) {
    return Refused(PictureFormat::kEditorBmp, refusal.message);
  }
  const std::int16_t width = bmp.header().width;
  const std::int16_t height = bmp.header().height;
  CanvasPicture picture;
  picture.format = PictureFormat::kEditorBmp;
  picture.refusal =
      SizeRefusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
  if (!picture.refusal.empty()) return picture;
  ARGBQUAD table[256];
  bmp.ReadColourTable(table);
  const std::array<ARGBQUAD, 256> palette = ScreenPalette();
  std::uint8_t colors[256];
  FindNearestColours(table, palette.data(), colors);
  if (const Refusal refusal = bmp.OpenPixels(colors)) {
    return Refused(PictureFormat::kEditorBmp, refusal.message);
  }
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  Columns columns(picture.width, picture.height);
  BmpStrip strip;
  while (bmp.NextStrip(strip)) {
    RowsToColumns(strip.rows, strip.stride, RowOrder::kBottomFirst, width, strip.count,
                  columns.get(), height - strip.first - strip.count);
  }
  picture.cells.resize(std::size_t{picture.width} * picture.height);
  ColumnsToRows(columns.get(), width, height, picture.cells.data(), picture.width,
                RowOrder::kTopFirst);
  return picture;
}

// The rows of a picture with colours of its own, through the colour rule.
class RuleRows final : public RgbaRows {
 public:
  RuleRows(CanvasPicture& picture, ColourRule& rule, const CanvasLimits& limits)
      : picture_(picture), rule_(rule), limits_(limits) {}

  std::string Size(std::uint32_t width, std::uint32_t height) override {
    std::string why = SizeRefusal(width, height, limits_);
    if (!why.empty()) return why;
    picture_.width = width;
    picture_.height = height;
    picture_.cells.assign(std::size_t{width} * height, 0);
    rule_.Begin(width);
    return {};
  }

  void Row(std::uint32_t y, const std::uint8_t* rgba) override {
    if (y < picture_.height)
      rule_.MapRow(rgba, picture_.cells.data() + std::size_t{y} * picture_.width);
  }

 private:
  CanvasPicture& picture_;
  ColourRule& rule_;
  const CanvasLimits& limits_;
};

using Decoder = std::string (*)(const std::uint8_t*, std::size_t, RgbaRows&);

Decoder DecoderOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return DecodePng;
    case PictureFormat::kGif:
      return DecodeGif;
    case PictureFormat::kJpeg:
      return DecodeJpeg;
    case PictureFormat::kWebp:
      return DecodeWebp;
    case PictureFormat::kTga:
      return DecodeTga;
    case PictureFormat::kNetpbm:
      return DecodeNetpbm;
    case PictureFormat::kOtherBmp:
      return DecodeOtherBmp;
    case PictureFormat::kUnknown:
    case PictureFormat::kPic:
    case PictureFormat::kEditorBmp:
      break;
  }
  return nullptr;
}

}  // namespace

const char* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPic:
      return "PIC";
    case PictureFormat::kEditorBmp:
    case PictureFormat::kOtherBmp:
      return "BMP";
    case PictureFormat::kPng:
      return "PNG";
    case PictureFormat::kGif:
      return "GIF";
    case PictureFormat::kJpeg:
      return "JPEG";
    case PictureFormat::kWebp:
      return "WebP";
    case PictureFormat::kTga:
      return "TGA";
    case PictureFormat::kNetpbm:
      return "netpbm";
    case PictureFormat::kUnknown:
      break;
  }
  return "no picture";
}

PictureFormat SniffPicture(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) return PictureFormat::kPng;
  if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) {
    return PictureFormat::kGif;
  }
  if (StartsWith(data, size, "\xff\xd8\xff")) return PictureFormat::kJpeg;
  if (StartsWith(data, size, "RIFF") && StartsWith(data, size, "WEBP", 8)) {
    return PictureFormat::kWebp;
  }
  if (StartsWith(data, size, "BM")) {
    return IsEditorBmp(data, size) ? PictureFormat::kEditorBmp : PictureFormat::kOtherBmp;
  }
  if (IsNetpbm(data, size)) return PictureFormat::kNetpbm;
  if (IsPic(data, size)) return PictureFormat::kPic;
  if (LooksLikeTga(data, size)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

std::string SizeRefusal(std::uint64_t width, std::uint64_t height, const CanvasLimits& limits) {
  if (width == 0 || height == 0) return "the picture has no pixels";
  if (width > limits.width || height > limits.height || width * height > limits.cells) {
    std::string why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, and the largest the editor holds is " +
                      std::to_string(limits.width) + " wide and " + std::to_string(limits.height) +
                      " high";
    if (limits.cells < std::uint64_t{limits.width} * limits.height) {
      why += ", " + std::to_string(limits.cells) + " pixels in all";
    }
    return why;
  }
  return {};
}

std::string EditorPictureSizeRefusal(const std::uint8_t* data, std::size_t size,
                                     const CanvasLimits& limits) {
  const PictureFormat format = SniffPicture(data, size);
  MemoryBytes bytes(data, size);
  if (format == PictureFormat::kPic) {
    PicDecoder pic(bytes);
    if (pic.ReadHeader()) return {};
    return SizeRefusal(static_cast<std::uint64_t>(pic.width()),
                       static_cast<std::uint64_t>(pic.height()), limits);
  }
  if (format == PictureFormat::kEditorBmp) {
    BmpDecoder bmp(bytes);
    if (bmp.ReadFileHeader() || bmp.ReadInfoHeader()) return {};
    return SizeRefusal(static_cast<std::uint64_t>(bmp.header().width),
                       static_cast<std::uint64_t>(bmp.header().height), limits);
  }
  return {};
}

CanvasPicture DecodePicture(const std::uint8_t* data, std::size_t size, ColourRule& rule,
                            const CanvasLimits& limits) {
  const PictureFormat format = SniffPicture(data, size);
  if (format == PictureFormat::kPic) return DecodePic(data, size, limits);
  if (format == PictureFormat::kEditorBmp) return DecodeEditorBmp(data, size, limits);
  const Decoder decoder = DecoderOf(format);
  if (decoder == nullptr) {
    return Refused(format, size == 0 ? "the file is empty"
                                     : "it is no picture that paint13 reads (PIC, BMP, PNG, GIF, "
                                       "JPEG, WebP, TGA, PBM, PGM, PPM or PAM)");
  }
  CanvasPicture picture;
  picture.format = format;
  RuleRows rows(picture, rule, limits);
  std::string why = decoder(data, size, rows);
  if (!why.empty()) return Refused(format, std::move(why));
  return picture;
}

}  // namespace picture_files
