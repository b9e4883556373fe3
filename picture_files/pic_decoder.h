// Reading a PIC file: decimal numbers separated by white space, the width
// and the height, then the cells row by row from the top, each row from
// the left. Read in two stages so that whoever keeps the cells learns the
// size, and may turn it down, before anything is allocated for them.
#pragma once

#include <cstdint>

#include "picture_files/byte_source.h"
#include "picture_files/byte_stream.h"
#include "picture_files/refusal.h"

namespace picture_files {

inline constexpr char kNotPic[] = "Not a PIC file format";

class PicDecoder {
 public:
  explicit PicDecoder(ByteSource& source) : text_(source, 0, buffer_, sizeof buffer_) {}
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
  // the cells keep what they held.
  void ReadCells(std::uint8_t* const* columns);

 private:
  ByteStream text_;
  std::int16_t width_ = 0;
  std::int16_t height_ = 0;
  std::uint8_t buffer_[16384];
};

}  // namespace picture_files
