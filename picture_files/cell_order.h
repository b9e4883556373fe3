// Copying cells between the row order of the picture files and the column
// order of the canvas (columns[cx] is column cx, a block of `height`
// bytes), and mapping colour indices through a table. The copies go
// through the picture in tiles of 64 columns of 256 rows, turned over 16 x 16 blocks at a
// time, with the next tile's memory asked for ahead, so that a long
// stride on either side costs little more than a short one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

// Which row of the picture comes first in a row-order block.
enum class RowOrder { kTopFirst, kBottomFirst };

// The tile: 64 columns of 256 rows, 16 KiB on each side of a copy. A
// strip of rows handed to a copy is best at least kTileRows high, so that
// each column it touches takes a run of whole cache lines.
inline constexpr int kTileColumns = 64;
inline constexpr int kTileRows = 256;

// bytes[i] = table[bytes[i]] for every i below `count`, front to back.
// Long runs go two bytes a look-up, through a table of pairs kept from one
// call to the next (in static storage: one caller at a time).
void MapThroughTable(std::uint8_t* bytes, std::size_t count, const std::uint8_t* table);

// columns[cx][top + cy] = the byte of column cx in picture row cy of
// `rows` (`height` rows of `stride` bytes, in `order`), for every cx below
// `width` and cy below `height`: the rows land from row `top` of the
// columns on.
void RowsToColumns(const std::uint8_t* rows, std::size_t stride, RowOrder order, int width,
                   int height, std::uint8_t* const* columns, int top = 0);

// The other way: picture row cy of `rows` gets columns[cx][top + cy] at
// byte cx, for every cx below `width` and cy below `height`: the rows are
// taken from row `top` of the columns on. The bytes of a row past `width`
// are left as they are.
void ColumnsToRows(const std::uint8_t* const* columns, int width, int height, std::uint8_t* rows,
                   std::size_t stride, RowOrder order, int top = 0);

}  // namespace picture_files
