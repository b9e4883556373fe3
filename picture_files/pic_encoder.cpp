/*
 * Turns cells held by column into text row by row, in one pass over one block. The block is sized
 * for the longest text first, so the helpers write unchecked, each returning where the next byte
 * goes.
 */
#include "picture_files/pic_encoder.h"

namespace picture_files {

namespace {

// Longest header line: "65535\r\n"; longest cell: "255  ".
constexpr std::uint64_t kHeaderLine = 7;
constexpr std::uint64_t kCellText = 5;

std::uint8_t* PutNumber(std::uint8_t* out, unsigned value) {
  char digits[5];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) *out++ = static_cast<std::uint8_t>(digits[--n]);
  return out;
}

std::uint8_t* PutLineEnd(std::uint8_t* out) {
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

EncodedFile EncodePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns) {
  const int cols = width > 0 ? width : 0;
  const int rows = height > 0 ? height : 0;
  // Counted in 64 bits, since the largest canvas needs more than 32. Two columns by three rows
  // take at most 14 + 3 * (10 + 2) = 50 bytes.
  const std::uint64_t most =
      2 * kHeaderLine +
      static_cast<std::uint64_t>(rows) * (kCellText * static_cast<std::uint64_t>(cols) + 2);
  EncodedFile file{HeapBlock(static_cast<std::size_t>(most))};
  if (!file.ok()) return file;
  std::uint8_t* const start = file.block.data();
  std::uint8_t* out = start;
  // A width of -1 goes out as 65535, which still fits PutNumber's five digits.
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(width)));
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(height)));
  for (int cy = 0; cy < rows; ++cy) {
    for (int cx = 0; cx < cols; ++cx) {
      out = PutNumber(out, columns[cx][cy]);
      *out++ = ' ';
      *out++ = ' ';
    }
    out = PutLineEnd(out);
  }
  file.size = static_cast<std::size_t>(out - start);
  return file;
}

}  // namespace picture_files
