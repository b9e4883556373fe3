/*
 * Turns the bytes of a PIC or an 8-bit BMP into a CanvasPicture, and a CanvasPicture back into a
 * BMP. Both decoders read the headers, hold the size against the caller's limits and only then
 * take memory for cells. They fill a column-ordered grid, which is finally turned into rows, top
 * row first. A file that cannot be taken comes back as a picture with its refusal set. The
 * recognisers read headers only, each through a decoder of its own, so a decoder always starts
 * afresh on the bytes.
 */
#include "picture_files/canvas_picture.h"

#include <array>

#include "picture_files/bmp_decoder.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/screen_palette.h"

namespace picture_files {

namespace {

constexpr std::uint8_t kBlankCell = 15;  // what a new canvas holds

// Cells in the canvas's column order, every one kBlankCell.
class Columns {
 public:
  // The columns lie end to end in one block: at 3 x 2 they start at cells 0, 2 and 4. The width is
  // widened first so that the product is not cut to 32 bits.
  Columns(std::uint32_t width, std::uint32_t height)
      : cells_(std::size_t{width} * height, kBlankCell), columns_(width) {
    for (std::uint32_t x = 0; x < width; ++x) columns_[x] = cells_.data() + std::size_t{x} * height;
  }
  std::uint8_t* const* get() { return columns_.data(); }

 private:
  // columns_ points into this block, so it must not be resized once the constructor has run.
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
  // The size is settled before Columns is built, so a header claiming a huge picture costs no
  // memory.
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
  // ReadHeaders includes the size guard, so a BMP too short for its pixels is refused here
  // although IsEditorBmp accepted it.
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
  // colors[i] becomes the screen palette index nearest to the file's colour i. OpenPixels keeps a
  // pointer to this array, so it has to live until the last strip is read.
  FindNearestColours(table, palette.data(), colors);
  if (const Refusal refusal = bmp.OpenPixels(colors)) {
    return Refused(PictureFormat::kEditorBmp, refusal.message);
  }
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  Columns columns(picture.width, picture.height);
  BmpStrip strip;
  while (bmp.NextStrip(strip)) {
    // Strips come from the bottom up, so the last argument is the canvas row of the strip's
    // topmost row. At height 100, a strip of 64 rows from file row 0 lands at row 36, and the
    // remaining 36 rows land at row 0.
    RowsToColumns(strip.rows, strip.stride, RowOrder::kBottomFirst, width, strip.count,
                  columns.get(), height - strip.first - strip.count);
  }
  picture.cells.resize(std::size_t{picture.width} * picture.height);
  ColumnsToRows(columns.get(), width, height, picture.cells.data(), picture.width,
                RowOrder::kTopFirst);
  return picture;
}

}  // namespace

// Stops short of CheckSize, so a truncated BMP still counts as one and gets the BMP decoder's own
// message.
bool IsEditorBmp(const std::uint8_t* data, std::size_t size) {
  MemoryBytes bytes(data, size);
  BmpDecoder bmp(bytes);
  return !bmp.ReadFileHeader() && !bmp.ReadInfoHeader();
}

bool IsPic(const std::uint8_t* data, std::size_t size) {
  MemoryBytes bytes(data, size);
  PicDecoder pic(bytes);
  return !pic.ReadHeader();
}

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

std::string SizeRefusal(std::uint64_t width, std::uint64_t height, const CanvasLimits& limits) {
  if (width == 0 || height == 0) return "the picture has no pixels";
  // The product is formed only when both sides are within their limits. With limits of 1000 x 1000
  // and 500000 cells, 800 x 700 is refused for its 560000 cells.
  if (width > limits.width || height > limits.height || width * height > limits.cells) {
    std::string why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, and the largest the editor holds is " +
                      std::to_string(limits.width) + " wide and " + std::to_string(limits.height) +
                      " high";
    // The cell limit is mentioned only when it is tighter than the two side limits together.
    if (limits.cells < std::uint64_t{limits.width} * limits.height) {
      why += ", " + std::to_string(limits.cells) + " pixels in all";
    }
    return why;
  }
  return {};
}

// Tries BMP before PIC, the same order as DecodeEditorPicture. On false, width and height are left
// as they were.
bool EditorPictureSize(const std::uint8_t* data, std::size_t size, std::int32_t& width,
                       std::int32_t& height) {
  if (IsEditorBmp(data, size)) {
    MemoryBytes bytes(data, size);
    BmpDecoder bmp(bytes);
    if (bmp.ReadFileHeader() || bmp.ReadInfoHeader()) return false;
    width = bmp.header().width;
    height = bmp.header().height;
    return true;
  }
  MemoryBytes bytes(data, size);
  PicDecoder pic(bytes);
  if (pic.ReadHeader()) return false;
  width = pic.width();
  height = pic.height();
  return true;
}

// An empty result means either that the size fits or that the bytes are neither format, so it does
// not show that the picture can be decoded.
std::string EditorPictureSizeRefusal(const std::uint8_t* data, std::size_t size,
                                     const CanvasLimits& limits) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (!EditorPictureSize(data, size, width, height)) return {};
  return SizeRefusal(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
}

CanvasPicture DecodeEditorPicture(const std::uint8_t* data, std::size_t size,
                                  const CanvasLimits& limits) {
  if (IsEditorBmp(data, size)) return DecodeEditorBmp(data, size, limits);
  if (IsPic(data, size)) return DecodePic(data, size, limits);
  return Refused(PictureFormat::kUnknown,
                 size == 0 ? "the file is empty" : "it is neither a PIC nor an 8-bit BMP");
}

// EncodeBmp takes its cells as columns[cx][cy], so the rows are first turned into columns.
// picture.cells must hold width times height entries, since the block for the columns is sized
// from it.
EncodedFile EditorBmp(const CanvasPicture& picture) {
  std::vector<std::uint8_t> cells(picture.cells.size());
  std::vector<const std::uint8_t*> columns(picture.width);
  for (std::uint32_t x = 0; x < picture.width; ++x) {
    std::uint8_t* column = cells.data() + std::size_t{x} * picture.height;
    for (std::uint32_t y = 0; y < picture.height; ++y) column[y] = picture.at(x, y);
    columns[x] = column;
  }
  const std::array<ARGBQUAD, 256> palette = ScreenPalette();
  // The encoder takes 16-bit signed sizes, so neither side may exceed 32767: 40000 would arrive as
  // -25536, which counts as having no pixels.
  return EncodeBmp(static_cast<std::int16_t>(picture.width),
                   static_cast<std::int16_t>(picture.height), columns.data(), palette.data());
}

}  // namespace picture_files
