// The BMP format in its 8-bit form. The writer stores the canvas with the
// screen palette as the colour table, uncompressed; the reader takes
// uncompressed and RLE8 files, with any information header of 40 bytes or
// more and any size of colour table, and maps the file's colours to the
// nearest colours of the screen palette.
#include <cstdint>
#include <cstring>

#include "editor/paint_class.h"
#include "editor/prompt.h"
#include "picture_files/bmp_layout.h"
#include "picture_files/bmp_rle8.h"
#include "picture_files/heap_block.h"
#include "picture_files/input_file.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/picture_files.h"
#include "picture_files/picture_save.h"

namespace bmp = picture_files::bmp;

namespace {

constexpr char kNotBmp[] = "Not a BMP file format";
constexpr char kNot8Bit[] = "Sorry, not a 8-bit BMP";
constexpr char kNoMemory[] = "Sorry, not enough memory";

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

void SaveBmpFile(const std::uint8_t* SaveFileName) {
  const PaintClass& canvas = *Paint;
  const std::size_t columns = canvas.x > 0 ? static_cast<std::size_t>(canvas.x) : 0;
  const std::size_t rows = canvas.y > 0 ? static_cast<std::size_t>(canvas.y) : 0;
  const std::size_t stride = static_cast<std::size_t>(bmp::Stride(columns));
  const std::size_t image_bytes = stride * rows;
  picture_files::HeapBlock file(bmp::kPixelOffset + image_bytes);
  if (!file.ok()) {
    picture_files::ReportSaveFailure(SaveFileName);
    return;
  }
  std::uint8_t* out = file.data();
  PutHeaders(out, canvas.x, canvas.y, static_cast<std::uint32_t>(image_bytes));
  static_assert(sizeof PaintClass::Palette == bmp::kColourTableSize);
  std::memcpy(out + bmp::kFileHeaderSize + bmp::kInfoHeaderSize, PaintClass::Palette,
              bmp::kColourTableSize);
  std::uint8_t* row = out + bmp::kPixelOffset;
  for (std::size_t cy = rows; cy-- > 0; row += stride) {
    for (std::size_t cx = 0; cx < columns; ++cx) row[cx] = canvas.Cell[cx][cy];
    std::memset(row + columns, 0, stride - columns);
  }
  picture_files::SavePictureBytes(SaveFileName, file.data(), file.size());
}

void LoadBmpFile(const std::uint8_t* LoadFileName) {
  picture_files::InputFile file(reinterpret_cast<const char*>(LoadFileName));
  const std::uint64_t file_size = file.size();

  std::uint8_t header[bmp::kFileHeaderSize];
  if (!file.ReadAt(0, header, sizeof header) || bmp::Get16(header + bmp::kType) != bmp::kBm) {
    ErrorMsg(kNotBmp);
    return;
  }
  std::uint8_t info[bmp::kInfoHeaderSize];
  if (!file.ReadAt(bmp::kFileHeaderSize, info, sizeof info)) {
    ErrorMsg(kNotBmp);
    return;
  }
  const std::uint32_t info_size = bmp::Get32(info + bmp::kHeaderSize);
  const std::int16_t NewX = static_cast<std::int16_t>(bmp::Get32(info + bmp::kWidth) & 0xFFFF);
  const std::int16_t NewY = static_cast<std::int16_t>(bmp::Get32(info + bmp::kHeight) & 0xFFFF);
  if (info_size < bmp::kInfoHeaderSize || file_size < bmp::kFileHeaderSize + info_size ||
      NewX < 1 || NewY < 1) {
    ErrorMsg(kNotBmp);
    return;
  }
  if (bmp::Get16(info + bmp::kBitCount) != 8) {
    ErrorMsg(kNot8Bit);
    return;
  }
  const std::uint32_t compression = bmp::Get32(info + bmp::kCompression);
  if (compression != bmp::kUncompressed && compression != bmp::kRle8) {
    ErrorMsg(kNotBmp);
    return;
  }

  // The pixel area's size is held against the file's before any memory is
  // taken for it: uncompressed, the rows must all be there; compressed,
  // two bytes give at most 255 pixels in a run, so a forged header cannot
  // ask for much more than 256 pixels per byte of data.
  const std::uint64_t NewX_DWORD = bmp::Stride(static_cast<std::uint64_t>(NewX));
  const std::uint64_t image_bytes = NewX_DWORD * static_cast<std::uint64_t>(NewY);
  const std::uint64_t pixel_offset = bmp::Get32(header + bmp::kOffBits);
  const std::uint64_t data_bytes = file_size > pixel_offset ? file_size - pixel_offset : 0;
  const bool fits = compression == bmp::kUncompressed ? image_bytes <= data_bytes
                                                      : image_bytes <= 256 * data_bytes;
  if (!fits) {
    ErrorMsg(kNotBmp);
    return;
  }

  picture_files::HeapBlock buf(static_cast<std::size_t>(image_bytes));
  if (!buf.ok()) {
    ErrorMsg(kNoMemory);
    return;
  }
  if (compression == bmp::kUncompressed) {
    if (!file.ReadAt(pixel_offset, buf.data(), buf.size())) {
      ErrorMsg(kNotBmp);
      return;
    }
  } else {
    picture_files::HeapBlock packed(static_cast<std::size_t>(data_bytes));
    if (!packed.ok()) {
      ErrorMsg(kNoMemory);
      return;
    }
    if (!file.ReadAt(pixel_offset, packed.data(), packed.size())) {
      ErrorMsg(kNotBmp);
      return;
    }
    std::memset(buf.data(), 0, buf.size());
    picture_files::DecodeRle8(packed.data(), packed.size(), buf.data(),
                              static_cast<std::size_t>(NewX_DWORD), static_cast<std::size_t>(NewX),
                              static_cast<std::size_t>(NewY));
  }

  // The colour table follows the information header; entries that the
  // header does not count, or that the file does not hold, are black.
  ARGBQUAD table[bmp::kColours] = {};
  const std::uint32_t used = bmp::Get32(info + bmp::kClrUsed);
  const std::uint64_t entries = used == 0 || used > bmp::kColours ? bmp::kColours : used;
  const std::uint64_t table_offset = bmp::kFileHeaderSize + std::uint64_t{info_size};
  const std::uint64_t held = (file_size - table_offset) / 4;
  const std::uint64_t taken = entries < held ? entries : held;
  if (!file.ReadAt(table_offset, table, static_cast<std::size_t>(4 * taken))) {
    std::memset(table, 0, sizeof table);
  }

  ReplaceCanvas(NewX, NewY);
  std::uint8_t colors[bmp::kColours];
  picture_files::FindNearestColours(table, PaintClass::Palette, colors);
  // Column by column, so that each column is written in one sweep; the
  // file's rows are bottom-up, so row cy of the canvas is file row
  // NewY - 1 - cy.
  const std::uint8_t* pixels = buf.data();
  const std::size_t stride = static_cast<std::size_t>(NewX_DWORD);
  const std::size_t last_row = static_cast<std::size_t>(NewY - 1) * stride;
  for (int cx = 0; cx < NewX; ++cx) {
    std::uint8_t* column = Paint->Cell[cx];
    std::size_t at = last_row + static_cast<std::size_t>(cx);
    for (int cy = 0; cy < NewY; ++cy, at -= stride) column[cy] = colors[pixels[at]];
  }
}
