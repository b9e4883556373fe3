/*
 * Builds a whole BMP file in one heap block, sized beforehand from the stride and the row count.
 * EncodeBmp has PutHeaders fill the first 54 bytes, copies the palette behind them, zeroes the row
 * padding and lets ColumnsToRows write the cells. When the block cannot be had, the result is
 * returned before anything is written.
 */
#include "picture_files/bmp_encoder.h"

#include <cstring>

#include "picture_files/bmp_layout.h"
#include "picture_files/cell_order.h"

namespace picture_files {

namespace {

constexpr std::uint32_t kXPelsPerMeter = 4730;
constexpr std::uint32_t kYPelsPerMeter = 4720;

void PutHeaders(std::uint8_t* out, std::int16_t x, std::int16_t y, std::uint32_t image_bytes) {
  bmp::Put16(out + bmp::kType, bmp::kBm);
  bmp::Put32(out + bmp::kSize, static_cast<std::uint32_t>(bmp::kPixelOffset) + image_bytes);
  bmp::Put16(out + 6, 0);
  bmp::Put16(out + 8, 0);
  bmp::Put32(out + bmp::kOffBits, static_cast<std::uint32_t>(bmp::kPixelOffset));
  std::uint8_t* info = out + bmp::kFileHeaderSize;
  bmp::Put32(info + bmp::kHeaderSize, static_cast<std::uint32_t>(bmp::kInfoHeaderSize));
  // Widened through int32_t to keep the sign: -1 is stored as FF FF FF FF, not FF FF 00 00.
  bmp::Put32(info + bmp::kWidth, static_cast<std::uint32_t>(std::int32_t{x}));
  bmp::Put32(info + bmp::kHeight, static_cast<std::uint32_t>(std::int32_t{y}));
  bmp::Put16(info + bmp::kPlanes, 1);
  bmp::Put16(info + bmp::kBitCount, 8);
  bmp::Put32(info + bmp::kCompression, bmp::kUncompressed);
  bmp::Put32(info + bmp::kSizeImage, image_bytes);
  bmp::Put32(info + bmp::kXPelsPerMeter, kXPelsPerMeter);
  bmp::Put32(info + bmp::kYPelsPerMeter, kYPelsPerMeter);
  bmp::Put32(info + bmp::kClrUsed, 0);
  bmp::Put32(info + bmp::kClrImportant, 0);
}

}  // namespace

EncodedFile EncodeBmp(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns,
                      const ARGBQUAD* palette) {
  // A negative size counts as zero for the pixel area only; PutHeaders still gets it as passed.
  const int cols = width > 0 ? width : 0;
  const int rows = height > 0 ? height : 0;
  const std::size_t stride =
      static_cast<std::size_t>(bmp::Stride(static_cast<std::uint64_t>(cols)));
  // A picture 5 wide and 2 high has a stride of 8 and 16 image bytes, so the block takes 1078 + 16
  // = 1094.
  const std::size_t image_bytes = stride * static_cast<std::size_t>(rows);
  EncodedFile file{HeapBlock(bmp::kPixelOffset + image_bytes)};
  if (!file.ok()) return file;
  std::uint8_t* out = file.block.data();
  PutHeaders(out, width, height, static_cast<std::uint32_t>(image_bytes));
  // The palette is copied as it lies in memory, so its entries must fill the table exactly.
  static_assert(sizeof(ARGBQUAD) * bmp::kColours == bmp::kColourTableSize);
  std::memcpy(out + bmp::kFileHeaderSize + bmp::kInfoHeaderSize, palette, bmp::kColourTableSize);
  std::uint8_t* pixels = out + bmp::kPixelOffset;
  // The padding first: the rows' copy writes only the cells.
  for (int r = 0; r < rows; ++r) {
    std::memset(pixels + static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(cols), 0,
                stride - static_cast<std::size_t>(cols));
  }
  ColumnsToRows(columns, cols, rows, pixels, stride, RowOrder::kBottomFirst);
  file.size = file.block.size();
  return file;
}

}  // namespace picture_files
