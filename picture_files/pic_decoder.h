// Reading a PIC file: decimal numbers separated by white space, the width
// and the height, then the cells row by row from the top, each row from
// the left. Read in two stages so that whoever keeps the cells learns the
// size, and may turn it down, before anything is allocated for them.
//
// The cells are read a band of rows at a time into row order and turned
// into the columns in the tiles of picture_files/cell_order.h, so that
// each column is written in runs of whole cache lines instead of one byte
// for every row. The numbers are read 64 bytes at a time where the
// processor can (picture_files/pic_cell_scan.h), and otherwise, and past
// whatever stops that scan, as picture_files/pic_number.h reads them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/byte_source.h"
#include "picture_files/byte_stream.h"
#include "picture_files/heap_block.h"
#include "picture_files/refusal.h"

namespace picture_files {

inline constexpr char kNotPic[] = "Not a PIC file format";

class PicDecoder {
 public:
  explicit PicDecoder(ByteSource& source);
  PicDecoder(const PicDecoder&) = delete;
  PicDecoder& operator=(const PicDecoder&) = delete;

  // Stage 1: the width and the height, as signed 16-bit numbers. Refused
  // when either is below 1 (none, 0, negative, or above 32767).
  Refusal ReadHeader();
  std::int16_t width() const { return width_; }
  std::int16_t height() const { return height_; }

  // Stage 2, after an accepted header: the width x height cells into
  // columns[cx][cy] (column cx, row cy from the top), the low 8 bits of
  // each number. From the first place where no number can be read on,
  // the cells keep what they held. Takes one block from the heap for a
  // band of rows (kTileRows of them, or all when there are fewer); when
  // it cannot be had the cells are put in their columns one at a time,
  // with the same result.
  void ReadCells(std::uint8_t* const* columns);

 private:
  // Up to `count` numbers, the low 8 bits of each, into `cells`; how many
  // were read (fewer only where no number could be read).
  std::size_t ReadNumbers(std::uint8_t* cells, std::size_t count);
  void ReadCellsInPlace(std::uint8_t* const* columns);

  std::int16_t width_ = 0;
  std::int16_t height_ = 0;
  // The text is read through 256 KiB from the heap, 16 KiB first and
  // twice as much each time after, or through 16 KiB here for a small file
  // or when the heap has none; a number's last four bytes are taken at
  // once, so the bytes before the buffer are there to be read too.
  static constexpr std::size_t kHeadroom = 4;
  static constexpr std::size_t kSmallBuffer = 16384;
  static constexpr std::size_t kLargeBuffer = 256 * 1024;
  HeapBlock large_;
  std::uint8_t small_[kHeadroom + kSmallBuffer] = {};
  ByteStream text_;
};

}  // namespace picture_files
