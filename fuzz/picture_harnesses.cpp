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
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/encoded_file.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_encoder.h"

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
  pf::BmpPixels pixels;
  if (const pf::Refusal refusal = bmp.ReadPixels(pixels)) {
    Check(Is(refusal, pf::kNotBmp) || Is(refusal, pf::kNoMemoryForBmp));
    return 0;
  }
  Check(pixels.stride == header.stride() &&
        pixels.rows.size() == pixels.stride * static_cast<std::size_t>(header.height));

  // Into column order and out again as an uncompressed file: the same
  // size, colours and cells come back.
  Columns cells(header.width, header.height, 0);
  pf::RowsToColumns(pixels.rows.data(), pixels.stride, pf::RowOrder::kBottomFirst, header.width,
                    header.height, cells.get());
  const pf::EncodedFile file = pf::EncodeBmp(header.width, header.height, cells.get(), colours);
  Check(file.ok());
  pf::MemoryBytes again(file.data(), file.size);
  const pf::DecodedBmp back = pf::DecodeBmp(again);
  Check(!back.refusal && back.header.width == header.width && back.header.height == header.height);
  Check(std::memcmp(back.colours, colours, sizeof colours) == 0);
  for (std::size_t row = 0; row < static_cast<std::size_t>(header.height); ++row) {
    Check(std::memcmp(back.pixels.rows.data() + row * pixels.stride,
                      pixels.rows.data() + row * pixels.stride,
                      static_cast<std::size_t>(header.width)) == 0);
  }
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

  // Written and read back, every cell comes back, the ones the input
  // lacked as 15.
  const pf::EncodedFile file = pf::EncodePic(width, height, cells.get());
  Check(file.ok());
  pf::MemoryBytes again(file.data(), file.size);
  pf::PicDecoder back(again);
  Check(!back.ReadHeader() && back.width() == width && back.height() == height);
  Columns read_back(width, height, 0);
  back.ReadCells(read_back.get());
  Check(read_back == cells);
  return 0;
}

}  // namespace fuzz
