// The fuzz target bodies of the two readers: the decoders of
// picture_files/ on the input's bytes, with no editor, no screen and no
// file behind them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_harnesses.h"
#include "picture_files/bmp_decoder.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/byte_sink.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/encoded_file.h"
#include "picture_files/pic_cell_scan.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"
#include "picture_files/pic_row_text.h"

namespace fuzz {

namespace {

namespace pf = picture_files;

void Check(bool promise) {
  if (!promise) std::abort();
}

bool Is(const pf::Refusal& refusal, const char* message) {
  return std::strcmp(refusal.message, message) == 0;
}

// Cells in column order, as the canvas keeps them.
class Columns {
 public:
  Columns(int width, int height, std::uint8_t fill)
      : cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {
    for (int cx = 0; cx < width; ++cx) {
      columns_.push_back(cells_.data() + static_cast<std::size_t>(cx) * height);
    }
  }
  std::uint8_t* const* get() { return columns_.data(); }
  bool operator==(const Columns& other) const { return cells_ == other.cells_; }

 private:
  std::vector<std::uint8_t> cells_;
  std::vector<std::uint8_t*> columns_;
};

// Checks that the pieces it is given are, in order, the bytes of a file.
class SameBytes final : public pf::ByteSink {
 public:
  explicit SameBytes(const pf::EncodedFile& file) : file_(file) {}
  bool Put(const std::uint8_t* data, std::size_t size) override {
    Check(size > 0 && size <= file_.size - at_ && std::memcmp(data, file_.data() + at_, size) == 0);
    at_ += size;
    return true;
  }
  bool whole() const { return at_ == file_.size; }

 private:
  const pf::EncodedFile& file_;
  std::size_t at_ = 0;
};

bool Small(std::int16_t width, std::int16_t height) {
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= kMaxCells;
}

}  // namespace

int BmpReader(const std::uint8_t* data, std::size_t size) {
  pf::MemoryBytes bytes(data, size);
  pf::BmpDecoder bmp(bytes);
  if (const pf::Refusal refusal = bmp.ReadHeaders()) {
    Check(Is(refusal, pf::kNotBmp) || Is(refusal, pf::kNot8BitBmp));
    return 0;
  }
  const pf::BmpHeader header = bmp.header();
  Check(header.width >= 1 && header.height >= 1);
  if (!Small(header.width, header.height)) return 0;
  ARGBQUAD colours[256];
  bmp.ReadColourTable(colours);
  if (const pf::Refusal refusal = bmp.OpenPixels()) {
    Check(Is(refusal, pf::kNotBmp) || Is(refusal, pf::kNoMemoryForBmp));
    return 0;
  }
  // The strips, as the editor takes them, into column order; every row
  // once, bottom row first.
  Columns cells(header.width, header.height, 0);
  pf::BmpStrip strip;
  int rows = 0;
  while (bmp.NextStrip(strip)) {
    Check(strip.first == rows && strip.count > 0 && strip.stride == header.stride());
    rows += strip.count;
    pf::RowsToColumns(strip.rows, strip.stride, pf::RowOrder::kBottomFirst, header.width,
                      strip.count, cells.get(), header.height - rows);
  }
  Check(rows == header.height && !bmp.stopped());

  // Out again as an uncompressed file: the same size, colours and cells
  // come back.
  const pf::EncodedFile file = pf::EncodeBmp(header.width, header.height, cells.get(), colours);
  Check(file.ok());
  pf::MemoryBytes again(file.data(), file.size);
  const pf::DecodedBmp back = pf::DecodeBmp(again);
  Check(!back.refusal && back.header.width == header.width && back.header.height == header.height);
  Check(std::memcmp(back.colours, colours, sizeof colours) == 0);
  Columns again_cells(header.width, header.height, 1);
  pf::RowsToColumns(back.pixels.rows.data(), back.pixels.stride, pf::RowOrder::kBottomFirst,
                    header.width, header.height, again_cells.get());
  Check(again_cells == cells);
  return 0;
}

int PicReader(const std::uint8_t* data, std::size_t size) {
  pf::MemoryBytes bytes(data, size);
  pf::PicDecoder pic(bytes);
  if (const pf::Refusal refusal = pic.ReadHeader()) {
    Check(Is(refusal, pf::kNotPic));
    return 0;
  }
  const std::int16_t width = pic.width();
  const std::int16_t height = pic.height();
  Check(width >= 1 && height >= 1);
  if (!Small(width, height)) return 0;
  Columns cells(width, height, 15);
  pic.ReadCells(cells.get());

  // Read again without the wide scan: the same cells.
  pf::AllowWideCellScan(false);
  pf::MemoryBytes plain_bytes(data, size);
  pf::PicDecoder plain(plain_bytes);
  Check(!plain.ReadHeader());
  Columns plain_cells(width, height, 15);
  plain.ReadCells(plain_cells.get());
  pf::AllowWideCellScan(true);
  Check(plain_cells == cells);

  // Written and read back, every cell comes back, the ones the input
  // lacked as 15.
  const pf::EncodedFile file = pf::EncodePic(width, height, cells.get());
  Check(file.ok());
  // The same bytes a cell at a time through the table.
  pf::AllowWideRowText(false);
  const pf::EncodedFile by_table = pf::EncodePic(width, height, cells.get());
  pf::AllowWideRowText(true);
  Check(by_table.ok() && by_table.size == file.size &&
        std::memcmp(by_table.data(), file.data(), file.size) == 0);
  // The same bytes handed over a piece at a time.
  SameBytes pieces(file);
  Check(pf::WritePic(width, height, cells.get(), pieces) && pieces.whole());
  pf::MemoryBytes again(file.data(), file.size);
  pf::PicDecoder back(again);
  Check(!back.ReadHeader() && back.width() == width && back.height() == height);
  Columns read_back(width, height, 0);
  back.ReadCells(read_back.get());
  Check(read_back == cells);
  return 0;
}

}  // namespace fuzz
