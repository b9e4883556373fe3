#include "picture_files/pic_encoder.h"

#include <algorithm>

#include "picture_files/cell_order.h"
#include "picture_files/heap_block.h"
#include "picture_files/pic_row_text.h"

namespace picture_files {

namespace {

// Longest header line: "65535\r\n"; longest cell: "255  ".
constexpr std::size_t kHeaderLine = 7;
constexpr std::size_t kCellText = 5;
// The text of a row is stored many bytes at once: it always has this
// many bytes of room after its end.
constexpr std::size_t kSlack = kCellsTextSlack;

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

// One row of `cols` cells, row-order bytes, as text; kSlack bytes of room
// past the text are written over.
std::uint8_t* PutRow(std::uint8_t* out, const std::uint8_t* cells, int cols) {
  return PutLineEnd(PutCellsText(out, cells, cols));
}

// The most bytes of text a row has, with the room after it.
std::size_t RowRoom(int cols) { return kCellText * static_cast<std::size_t>(cols) + 2 + kSlack; }

// The room for text that WritePic keeps: the header and a row's text at
// least (82 KiB at most for a canvas), so that each piece is of whole
// lines.
constexpr std::size_t kLeastTextRoom = 64 * 1024;
std::size_t TextRoom(int cols) { return std::max(2 * kHeaderLine + RowRoom(cols), kLeastTextRoom); }

// Rows in a band: a tile's height, or fewer so that the band stays within
// `budget` bytes, then a multiple of 16, which the copy turns over as
// whole blocks; never more than the picture has, and 1 at least.
int BandRows(int cols, int rows, std::size_t budget) {
  int fit = cols > 0 ? static_cast<int>(std::min<std::size_t>(
                           budget / static_cast<std::size_t>(cols), std::size_t{kTileRows}))
                     : kTileRows;
  if (fit > 16) fit -= fit % 16;
  return std::max(std::min(fit, rows), 1);
}

// Writes the text of a picture into `text` (room for `room` bytes), the
// rows turned out of the columns a band at a time through `band`. With a
// sink, the text is handed over whenever the room left might not hold
// another row, and at the end; without one, `room` holds the whole file.
// The bytes written last, not yet handed over, are counted in `*left`.
bool PutPicture(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns,
                std::uint8_t* band, int band_rows, std::uint8_t* text, std::size_t room,
                ByteSink* sink, std::size_t* left) {
  const int cols = width > 0 ? width : 0;
  const int rows = height > 0 ? height : 0;
  std::uint8_t* out = text;
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(width)));
  out = PutLineEnd(PutNumber(out, static_cast<std::uint16_t>(height)));
  const std::size_t row_room = RowRoom(cols);
  for (int y0 = 0; y0 < rows; y0 += band_rows) {
    const int h = std::min(band_rows, rows - y0);
    ColumnsToRows(columns, cols, h, band, static_cast<std::size_t>(cols), RowOrder::kTopFirst, y0);
    for (int r = 0; r < h; ++r) {
      if (sink != nullptr && static_cast<std::size_t>(text + room - out) < row_room) {
        if (!sink->Put(text, static_cast<std::size_t>(out - text))) return false;
        out = text;
      }
      out = PutRow(out, band + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols), cols);
    }
  }
  if (sink != nullptr && out != text) {
    if (!sink->Put(text, static_cast<std::size_t>(out - text))) return false;
    out = text;
  }
  *left = static_cast<std::size_t>(out - text);
  return true;
}

}  // namespace

PicWriter::PicWriter(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns)
    : width_(width), height_(height), columns_(columns) {
  const int cols = width > 0 ? width : 0;
  const int rows = height > 0 ? height : 0;
  // The band has the rest of the buffer, the wide picture's band as many
  // rows as fit; the text has what the band leaves, so that the file goes
  // to the disk in few pieces, and room for the whole file when it is small.
  band_rows_ = BandRows(cols, rows, kPicBufferBytes - TextRoom(cols));
  band_bytes_ = static_cast<std::size_t>(band_rows_) * static_cast<std::size_t>(cols);
  const std::size_t most =
      2 * kHeaderLine + static_cast<std::size_t>(rows) * (RowRoom(cols) - kSlack) + kSlack;
  text_room_ = std::min(most, std::max(TextRoom(cols), kPicBufferBytes - band_bytes_));
  block_ = HeapBlock(band_bytes_ + text_room_);
}

bool PicWriter::Write(ByteSink& sink) {
  if (!block_.ok()) return false;
  std::size_t left = 0;
  return PutPicture(width_, height_, columns_, block_.data(), band_rows_,
                    block_.data() + band_bytes_, text_room_, &sink, &left);
}

bool WritePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns,
              ByteSink& sink) {
  PicWriter writer(width, height, columns);
  return writer.Write(sink);
}

EncodedFile EncodePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns) {
  const int cols = width > 0 ? width : 0;
  const int rows = height > 0 ? height : 0;
  const std::uint64_t most =
      2 * kHeaderLine +
      static_cast<std::uint64_t>(rows) * (kCellText * static_cast<std::uint64_t>(cols) + 2);
  EncodedFile file{HeapBlock(static_cast<std::size_t>(most + kSlack))};
  if (!file.ok()) return file;
  const int band_rows = BandRows(cols, rows, kPicBufferBytes);
  HeapBlock band(static_cast<std::size_t>(band_rows) * static_cast<std::size_t>(cols));
  if (!band.ok()) return EncodedFile{};
  PutPicture(width, height, columns, band.data(), band_rows, file.block.data(), file.block.size(),
             nullptr, &file.size);
  return file;
}

}  // namespace picture_files
