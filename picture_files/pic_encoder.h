// Writing a PIC file: the width and the height on a line each, then one
// line per row from the top, each cell's colour index followed by two
// blanks. Numbers are unsigned decimal (the sizes as 16-bit values) and
// lines end with CR LF.
//
// The canvas keeps its cells by columns and the file lists them by rows:
// the encoder turns a band of rows at a time out of the columns (in the
// tiles of picture_files/cell_order.h) and writes the band's text, so
// that each column is read in runs of whole cache lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/byte_sink.h"
#include "picture_files/encoded_file.h"
#include "picture_files/heap_block.h"

namespace picture_files {

// The one block that WritePic takes holds a band of rows and, in the
// rest, a piece of text (64 KiB or a row's text at least), which the sink
// is handed whenever it might not hold another row.
inline constexpr std::size_t kPicBufferBytes = 1024 * 1024;

// The PIC bytes of a picture of `width` columns and `height` rows whose
// cell in column cx and row cy is columns[cx][cy] (a size below 1 has no
// cells), handed to `sink` in pieces of whole lines. Takes one block of at
// most kPicBufferBytes from the heap, whatever the size of the picture.
// False when that block cannot be had or the sink refuses a piece; the
// sink has then been given a beginning of the file.
bool WritePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns,
              ByteSink& sink);

// WritePic with its block taken first: a writer that cannot have the
// block says so before anything is written, and one that has it writes
// the file as often as it is asked, the same bytes each time.
class PicWriter {
 public:
  PicWriter(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns);
  bool ok() const { return block_.ok(); }
  // False when the block could not be had or the sink refuses a piece.
  bool Write(ByteSink& sink);

 private:
  std::int16_t width_;
  std::int16_t height_;
  const std::uint8_t* const* columns_;
  int band_rows_ = 1;
  std::size_t band_bytes_ = 0;
  std::size_t text_room_ = 0;
  HeapBlock block_;
};

// The same bytes in one block, for a writer that takes a file whole: one
// block from the heap for them, of five bytes a cell at most, and one for
// a band of rows (a tile's height, at most 4 MiB for a canvas).
EncodedFile EncodePic(std::int16_t width, std::int16_t height, const std::uint8_t* const* columns);

}  // namespace picture_files
