// Reading an 8-bit BMP file, uncompressed or RLE8, with any information
// header of 40 bytes or more and any size of colour table. Decoding runs
// in the stages of the format, each of which may refuse the file with the
// message the editor shows for it: the file header, the information
// header, the size guard, the colour table (never refused) and the
// pixels. The size is known after the information header, before any
// memory is taken for the pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "GMODE_13/GMODE_13.h"
#include "picture_files/byte_source.h"
#include "picture_files/cell_order.h"
#include "picture_files/heap_block.h"
#include "picture_files/refusal.h"

namespace picture_files {

inline constexpr char kNotBmp[] = "Not a BMP file format";
inline constexpr char kNot8BitBmp[] = "Sorry, not a 8-bit BMP";
inline constexpr char kNoMemoryForBmp[] = "Sorry, not enough memory";

// RLE8 data is read through a buffer of at most this many bytes, and an
// uncompressed pixel area through one of whole rows, a multiple of
// kPixelPieceRows of them: as many as kPixelPieceBytes holds, or
// kPixelPieceRows when those take more (a wide picture), so that a strip
// is never less than a tile of picture_files/cell_order.h high.
inline constexpr std::size_t kRle8PieceBytes = 64 * 1024;
inline constexpr std::size_t kPixelPieceBytes = 256 * 1024;
inline constexpr int kPixelPieceRows = kTileRows;

// What the headers say, as the reader takes them.
struct BmpHeader {
  std::uint64_t pixel_offset = 0;  // bfOffBits: where the pixels start
  std::uint32_t info_size = 0;     // biSize: the colour table follows the header
  std::int16_t width = 0;          // the low 16 bits of biWidth, as a signed number
  std::int16_t height = 0;         // the low 16 bits of biHeight, as a signed number
  std::uint32_t compression = 0;   // 0 uncompressed, 1 RLE8
  std::uint32_t colours_used = 0;  // biClrUsed; 0 and anything above 256 mean 256

  // Bytes of a row of pixels: the width rounded up to a multiple of 4.
  std::size_t stride() const;
};

// The pixels as an uncompressed file lays them out: `height` rows of
// `stride` bytes, the bottom row first; the colour indices of the file.
struct BmpPixels {
  HeapBlock rows;
  std::size_t stride = 0;
};

// Some of those rows: `count` rows from row `first` in file order (row 0
// is the bottom row of the picture), `stride` bytes apart.
struct BmpStrip {
  const std::uint8_t* rows = nullptr;
  std::size_t stride = 0;
  int first = 0;
  int count = 0;
};

class BmpDecoder {
 public:
  explicit BmpDecoder(ByteSource& source) : source_(source) {}

  // The stages, in this order.
  // 14 bytes beginning with "BM".
  Refusal ReadFileHeader();
  // 40 bytes at least, no longer than the file; a width and a height of
  // at least 1; 8 bits a pixel; uncompressed or RLE8.
  Refusal ReadInfoHeader();
  // The file can hold the pixel area: uncompressed, every row from the
  // pixel offset on; RLE8, at most 256 pixels for each byte of data.
  Refusal CheckSize();
  // The three stages above.
  Refusal ReadHeaders();

  const BmpHeader& header() const { return header_; }

  // The 256 entries of the colour table that follows the information
  // header; entries that the header does not count, or that the file
  // does not hold, are black.
  void ReadColourTable(ARGBQUAD* table);

  // The pixel area, taken in two steps so that the file is refused, if it
  // is, before the caller changes anything, and so that the pixels need
  // not all be held at once.
  //
  // OpenPixels takes the memory ("Sorry, not enough memory" when it cannot
  // be had) and reads the pixels; a read that fails refuses the file
  // ("Not a BMP file format"). RLE8 data is decoded onto index 0, whole,
  // and read through a second block of at most kRle8PieceBytes only as far
  // as the picture uses it. An uncompressed area that fits a piece (see
  // kPixelPieceBytes) is read whole; a larger one is read once through a
  // block of a piece's size to see that all of it can be read, and read
  // again by NextStrip. With a
  // `table` (256 entries, which must outlive the reading), each index i is
  // handed over as table[i], mapped while its piece is in the cache.
  Refusal OpenPixels(const std::uint8_t* table = nullptr);
  // Then the pixels a strip at a time, bottom row first, until it returns
  // false. A piece that cannot be read the second time (the file changed
  // in between) ends the strips early: stopped() tells.
  bool NextStrip(BmpStrip& strip);
  bool stopped() const { return stopped_; }

  // Both steps at once: the pixel area whole, in one more block from the
  // heap unless it already lies in one.
  Refusal ReadPixels(BmpPixels& pixels, const std::uint8_t* table = nullptr);

 private:
  Refusal OpenUncompressed();
  Refusal OpenRle8();
  std::size_t area() const;

  ByteSource& source_;
  BmpHeader header_;
  const std::uint8_t* table_ = nullptr;
  HeapBlock block_;  // the whole area, or one piece of whole rows
  int rows_in_block_ = 0;
  int next_row_ = 0;  // the next row NextStrip hands over
  bool stopped_ = false;
};

// A whole file through every stage.
struct DecodedBmp {
  Refusal refusal;  // set: the file was turned down, and nothing below holds
  BmpHeader header;
  ARGBQUAD colours[256] = {};
  BmpPixels pixels;
};
DecodedBmp DecodeBmp(ByteSource& source);

}  // namespace picture_files
