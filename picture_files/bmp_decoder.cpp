/*
 * Decodes 8-bit BMP files, uncompressed or RLE8, into rows of colour indices in the file's order.
 * ReadHeaders has to succeed first, since the later steps do arithmetic on sizes and offsets that
 * only its checks make valid. OpenPixels then fills or tests a block, and NextStrip hands the rows
 * out of it until it returns false; ReadPixels joins those strips into one area. A small area is
 * read once and stays in the block, while a larger uncompressed one is read twice, so that an
 * unreadable file is normally refused before any row is handed over.
 */
#include "picture_files/bmp_decoder.h"

#include <algorithm>
#include <cstring>

#include "picture_files/bmp_layout.h"
#include "picture_files/bmp_rle8.h"
#include "picture_files/byte_stream.h"
#include "picture_files/cell_order.h"

namespace picture_files {

// The header keeps its values even when refused, so the width may be negative here; widened to 64
// bits unsigned it would become huge, hence the 0.
std::size_t BmpHeader::stride() const {
  return static_cast<std::size_t>(bmp::Stride(width > 0 ? static_cast<std::uint64_t>(width) : 0));
}

Refusal BmpDecoder::ReadFileHeader() {
  std::uint8_t header[bmp::kFileHeaderSize];
  if (!source_.ReadAt(0, header, sizeof header) || bmp::Get16(header + bmp::kType) != bmp::kBm) {
    return {kNotBmp};
  }
  header_.pixel_offset = bmp::Get32(header + bmp::kOffBits);
  return {};
}

Refusal BmpDecoder::ReadInfoHeader() {
  std::uint8_t info[bmp::kInfoHeaderSize];
  if (!source_.ReadAt(bmp::kFileHeaderSize, info, sizeof info)) return {kNotBmp};
  header_.info_size = bmp::Get32(info + bmp::kHeaderSize);
  // Only the low 16 bits count, read as signed: 65856 (0x10140) becomes 320, while 40000 becomes
  // -25536 and is refused below. A height of -200, a top-down picture, stays negative and is
  // refused too.
  header_.width = static_cast<std::int16_t>(bmp::Get32(info + bmp::kWidth) & 0xFFFF);
  header_.height = static_cast<std::int16_t>(bmp::Get32(info + bmp::kHeight) & 0xFFFF);
  header_.compression = bmp::Get32(info + bmp::kCompression);
  header_.colours_used = bmp::Get32(info + bmp::kClrUsed);
  // The sum is made in 64 bits so that a huge info_size cannot wrap. That the file reaches past
  // the info header is what keeps the subtraction in ReadColourTable from going below zero.
  if (header_.info_size < bmp::kInfoHeaderSize ||
      source_.size() < bmp::kFileHeaderSize + std::uint64_t{header_.info_size} ||
      header_.width < 1 || header_.height < 1) {
    return {kNotBmp};
  }
  // Tested after the sizes, so a file with both a bad size and another depth is refused as
  // kNotBmp.
  if (bmp::Get16(info + bmp::kBitCount) != 8) return {kNot8BitBmp};
  if (header_.compression != bmp::kUncompressed && header_.compression != bmp::kRle8) {
    return {kNotBmp};
  }
  return {};
}

Refusal BmpDecoder::CheckSize() {
  // Two bytes of RLE8 give at most 255 pixels, so a forged header cannot
  // ask for much more than 256 pixels per byte of data.
  const std::uint64_t image_bytes =
      std::uint64_t{header_.stride()} * static_cast<std::uint64_t>(header_.height);
  const std::uint64_t size = source_.size();
  // An offset at or past the end leaves 0 data bytes, which no picture fits; OpenRle8 relies on
  // this when it subtracts the offset. For 320 x 200, 64000 bytes of rows, an uncompressed file
  // needs 64000 data bytes and an RLE8 one 250.
  const std::uint64_t data_bytes = size > header_.pixel_offset ? size - header_.pixel_offset : 0;
  const bool fits = header_.compression == bmp::kUncompressed ? image_bytes <= data_bytes
                                                              : image_bytes <= 256 * data_bytes;
  if (!fits) return {kNotBmp};
  return {};
}

Refusal BmpDecoder::ReadHeaders() {
  if (const Refusal refusal = ReadFileHeader()) return refusal;
  if (const Refusal refusal = ReadInfoHeader()) return refusal;
  return CheckSize();
}

void BmpDecoder::ReadColourTable(ARGBQUAD* table) {
  static_assert(sizeof(ARGBQUAD) == 4);
  // Entries the file lacks stay zero. `table` must have room for all 256, however few the header
  // names.
  std::memset(table, 0, bmp::kColourTableSize);
  const std::uint32_t used = header_.colours_used;
  const std::uint64_t entries = used == 0 || used > bmp::kColours ? bmp::kColours : used;
  const std::uint64_t table_offset = bmp::kFileHeaderSize + std::uint64_t{header_.info_size};
  // With a table at offset 54 in a file of 454 bytes, 100 entries are held; a header that says 0,
  // meaning 256, then gets those 100.
  const std::uint64_t held = (source_.size() - table_offset) / 4;
  const std::uint64_t taken = entries < held ? entries : held;
  if (!source_.ReadAt(table_offset, table, static_cast<std::size_t>(4 * taken))) {
    // A failed read may have filled part of the table, so it is cleared again.
    std::memset(table, 0, bmp::kColourTableSize);
  }
}

std::size_t BmpDecoder::area() const {
  return header_.stride() * static_cast<std::size_t>(header_.height);
}

// Starts again from row 0 at each call. Only the pointer to `table` is kept, so the table must
// live until the last strip is taken; null leaves the indices as they are.
Refusal BmpDecoder::OpenPixels(const std::uint8_t* table) {
  table_ = table;
  next_row_ = 0;
  stopped_ = false;
  return header_.compression == bmp::kUncompressed ? OpenUncompressed() : OpenRle8();
}

Refusal BmpDecoder::OpenUncompressed() {
  const std::size_t stride = header_.stride();
  constexpr std::size_t kRows = kPixelPieceRows;
  // Rounded down to a multiple of kPixelPieceRows, but never below it. Were the constants 10000
  // bytes and 8 rows, a stride of 320 would give 31, cut to 24, and a stride of 2000 would give 5,
  // cut to 0 and raised to 8. The block can thus exceed kPixelPieceBytes.
  const std::size_t whole_rows = std::max(kPixelPieceBytes / stride / kRows * kRows, kRows);
  rows_in_block_ =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(header_.height), whole_rows));
  block_ = HeapBlock(static_cast<std::size_t>(rows_in_block_) * stride);
  if (!block_.ok()) return {kNoMemoryForBmp};
  // An area that fits the block is read into it and stays there.
  if (rows_in_block_ == header_.height) {
    if (!source_.ReadAt(header_.pixel_offset, block_.data(), block_.size())) return {kNotBmp};
    if (table_ != nullptr) MapThroughTable(block_.data(), block_.size(), table_);
    return {};
  }
  // A larger one is read once, whole, before anything is handed over,
  // through the start of the block (at most kPixelPieceBytes at a time,
  // which the cache keeps while the next is read); NextStrip reads it again.
  const std::uint64_t bytes = area();
  const std::uint64_t piece = std::min(block_.size(), kPixelPieceBytes);
  for (std::uint64_t at = 0; at < bytes; at += piece) {
    const std::size_t count = static_cast<std::size_t>(std::min(piece, bytes - at));
    if (!source_.ReadAt(header_.pixel_offset + at, block_.data(), count)) return {kNotBmp};
  }
  return {};
}

Refusal BmpDecoder::OpenRle8() {
  // The whole area is one block, so NextStrip gives a single strip and ReadPixels can take the
  // block over.
  rows_in_block_ = header_.height;
  block_ = HeapBlock(area());
  if (!block_.ok()) return {kNoMemoryForBmp};
  const std::uint64_t data_bytes = source_.size() - header_.pixel_offset;
  HeapBlock piece(
      static_cast<std::size_t>(data_bytes < kRle8PieceBytes ? data_bytes : kRle8PieceBytes));
  if (!piece.ok()) return {kNoMemoryForBmp};
  // RLE8 data may skip pixels or end early; those left out are index 0, and go through the table
  // like the rest.
  std::memset(block_.data(), 0, block_.size());
  ByteStream packed(source_, header_.pixel_offset, piece.data(), piece.size());
  DecodeRle8(packed, block_.data(), header_.stride(), static_cast<std::size_t>(header_.width),
             static_cast<std::size_t>(header_.height));
  if (packed.failed()) return {kNotBmp};
  if (table_ != nullptr) MapThroughTable(block_.data(), block_.size(), table_);
  return {};
}

// The strip points into the block, so its rows hold only until the next call. False means either
// the end or a failed read, which stopped() tells apart.
bool BmpDecoder::NextStrip(BmpStrip& strip) {
  if (stopped_ || next_row_ >= header_.height || !block_.ok()) return false;
  const std::size_t stride = header_.stride();
  // The last strip may be shorter: 50 rows in blocks of 24 come as 24, 24 and 2.
  const int count = std::min(rows_in_block_, header_.height - next_row_);
  if (rows_in_block_ < header_.height) {
    // The second reading of an area larger than the block, each piece of
    // at most kPixelPieceBytes mapped while the cache holds it.
    const std::size_t bytes = static_cast<std::size_t>(count) * stride;
    const std::uint64_t from =
        header_.pixel_offset + static_cast<std::uint64_t>(next_row_) * stride;
    for (std::size_t at = 0; at < bytes; at += kPixelPieceBytes) {
      const std::size_t piece = std::min(kPixelPieceBytes, bytes - at);
      if (!source_.ReadAt(from + at, block_.data() + at, piece)) {
        stopped_ = true;
        return false;
      }
      if (table_ != nullptr) MapThroughTable(block_.data() + at, piece, table_);
    }
  }
  strip = {block_.data(), stride, next_row_, count};
  next_row_ += count;
  return true;
}

Refusal BmpDecoder::ReadPixels(BmpPixels& pixels, const std::uint8_t* table) {
  pixels.stride = header_.stride();
  pixels.rows = HeapBlock();
  if (const Refusal refusal = OpenPixels(table)) return refusal;
  if (rows_in_block_ == header_.height) {
    // The rows change owner without a copy; OpenPixels has to run again before the decoder can
    // give strips.
    pixels.rows = std::move(block_);
    return {};
  }
  HeapBlock rows(area());
  if (!rows.ok()) return {kNoMemoryForBmp};
  BmpStrip strip;
  while (NextStrip(strip)) {
    std::memcpy(rows.data() + static_cast<std::size_t>(strip.first) * strip.stride, strip.rows,
                static_cast<std::size_t>(strip.count) * strip.stride);
  }
  // Without this test, a read that failed midway would pass for a picture whose remaining rows
  // were never filled.
  if (stopped_) return {kNotBmp};
  pixels.rows = std::move(rows);
  return {};
}

DecodedBmp DecodeBmp(ByteSource& source) {
  DecodedBmp decoded;
  BmpDecoder decoder(source);
  decoded.refusal = decoder.ReadHeaders();
  // Copied before the refusal is looked at, so a caller can see the header of a refused file; its
  // values are then unchecked.
  decoded.header = decoder.header();
  if (decoded.refusal) return decoded;
  decoder.ReadColourTable(decoded.colours);
  decoded.refusal = decoder.ReadPixels(decoded.pixels);
  return decoded;
}

}  // namespace picture_files
