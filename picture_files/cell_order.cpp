#include "picture_files/cell_order.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace picture_files {

namespace {

constexpr int kBlock = 16;  // side of a block turned over at once

// Turns a 16 x 16 block over its diagonal: reads 16 bytes from each of
// from[0..15] (row k of the block) and writes to to[c] the bytes at
// position c of each, in row order.
[[gnu::always_inline]] inline void TurnBlock(const std::uint8_t* const* from,
                                             std::uint8_t* const* to) {
#if defined(__SSE2__)
  __m128i r[16];
  __m128i a[16];
  for (int k = 0; k < 16; ++k) r[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from[k]));
  // Pairs of rows interleaved by bytes, then by 2, 4 and 8 bytes: after
  // each round, one register holds twice as many rows of half as many
  // columns.
  for (int k = 0; k < 16; k += 2) {
    a[k] = _mm_unpacklo_epi8(r[k], r[k + 1]);
    a[k + 1] = _mm_unpackhi_epi8(r[k], r[k + 1]);
  }
  for (int k = 0; k < 16; k += 4) {
    r[k] = _mm_unpacklo_epi16(a[k], a[k + 2]);
    r[k + 1] = _mm_unpackhi_epi16(a[k], a[k + 2]);
    r[k + 2] = _mm_unpacklo_epi16(a[k + 1], a[k + 3]);
    r[k + 3] = _mm_unpackhi_epi16(a[k + 1], a[k + 3]);
  }
  // r[4g + q]: rows 4g to 4g + 3, columns 4q to 4q + 3.
  for (int g = 0; g < 16; g += 8) {
    for (int q = 0; q < 4; ++q) {
      a[g + 2 * q] = _mm_unpacklo_epi32(r[g + q], r[g + 4 + q]);
      a[g + 2 * q + 1] = _mm_unpackhi_epi32(r[g + q], r[g + 4 + q]);
    }
  }
  // a[8h + m]: rows 8h to 8h + 7, columns 2m and 2m + 1.
  for (int m = 0; m < 8; ++m) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[2 * m]), _mm_unpacklo_epi64(a[m], a[8 + m]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to[2 * m + 1]), _mm_unpackhi_epi64(a[m], a[8 + m]));
  }
#else
  // Four 8 x 8 blocks of 64-bit words.
  for (int bi = 0; bi < 16; bi += 8) {
    for (int bj = 0; bj < 16; bj += 8) {
      std::uint64_t w[8];
      for (int k = 0; k < 8; ++k) std::memcpy(&w[k], from[bj + k] + bi, 8);
      if constexpr (std::endian::native == std::endian::little) {
        // Word k holds row k, its byte c at bits 8c: swap the
        // off-diagonal 4 x 4 blocks, then 2 x 2 blocks, then bytes.
        for (int k = 0; k < 4; ++k) {
          const std::uint64_t t = ((w[k] >> 32) ^ w[k + 4]) & 0x00000000FFFFFFFFull;
          w[k] ^= t << 32;
          w[k + 4] ^= t;
        }
        for (int k : {0, 1, 4, 5}) {
          const std::uint64_t t = ((w[k] >> 16) ^ w[k + 2]) & 0x0000FFFF0000FFFFull;
          w[k] ^= t << 16;
          w[k + 2] ^= t;
        }
        for (int k = 0; k < 8; k += 2) {
          const std::uint64_t t = ((w[k] >> 8) ^ w[k + 1]) & 0x00FF00FF00FF00FFull;
          w[k] ^= t << 8;
          w[k + 1] ^= t;
        }
        for (int c = 0; c < 8; ++c) std::memcpy(to[bi + c] + bj, &w[c], 8);
      } else {
        for (int c = 0; c < 8; ++c) {
          for (int k = 0; k < 8; ++k) to[bi + c][bj + k] = from[bj + k][bi + c];
        }
      }
    }
  }
#endif
}

// A picture in row order: row cy starts at first + cy * pitch.
template <class Byte>
struct Rows {
  Byte* first;
  std::ptrdiff_t pitch;

  Rows(Byte* rows, std::size_t stride, RowOrder order, int height)
      : first(order == RowOrder::kTopFirst
                  ? rows
                  : rows + static_cast<std::size_t>(height > 0 ? height - 1 : 0) * stride),
        pitch(order == RowOrder::kTopFirst ? static_cast<std::ptrdiff_t>(stride)
                                           : -static_cast<std::ptrdiff_t>(stride)) {}
  Byte* operator[](int cy) const { return first + cy * pitch; }
};

// Asks for the memory of the tile at (x0, y0) ahead of its copy: a line
// of each of its rows and of each of its columns.
void Prefetch(const Rows<const std::uint8_t>& rows, std::uint8_t* const* columns, int top, int x0,
              int y0, int w, int h) {
  for (int j = 0; j < h; ++j) __builtin_prefetch(rows[y0 + j] + x0);
  for (int i = 0; i < w; ++i) __builtin_prefetch(columns[x0 + i] + top + y0, 1);
}

// Asks for every line of rows top + y0 to top + y0 + h - 1 of the w
// columns from x0 on, ahead of their copy into rows.
void PrefetchColumns(const std::uint8_t* const* columns, int top, int x0, int y0, int w, int h) {
  for (int i = 0; i < w; ++i) {
    const std::uint8_t* column = columns[x0 + i] + top + y0;
    for (int j = 0; j < h; j += 64) __builtin_prefetch(column + j);
    __builtin_prefetch(column + h - 1);
  }
}

// The tile of w x h cells at (x0, y0) of the rows, to the columns from
// row top + y0 on.
void TileToColumns(const Rows<const std::uint8_t>& rows, std::uint8_t* const* columns, int top,
                   int x0, int y0, int w, int h) {
  const int whole_w = w / kBlock * kBlock;
  const int whole_h = h / kBlock * kBlock;
  for (int j = 0; j < whole_h; j += kBlock) {
    for (int i = 0; i < whole_w; i += kBlock) {
      const std::uint8_t* from[kBlock];
      std::uint8_t* to[kBlock];
      for (int k = 0; k < kBlock; ++k) {
        from[k] = rows[y0 + j + k] + x0 + i;
        to[k] = columns[x0 + i + k] + top + y0 + j;
      }
      TurnBlock(from, to);
    }
  }
  // What is left of the tile: rows below the last whole block, a column
  // at a time, then columns right of it.
  if (whole_h < h) {
    for (int i = 0; i < w; ++i) {
      std::uint8_t* to = columns[x0 + i] + top + y0;
      for (int j = whole_h; j < h; ++j) to[j] = rows[y0 + j][x0 + i];
    }
  }
  for (int i = whole_w; i < w; ++i) {
    std::uint8_t* to = columns[x0 + i] + top + y0;
    for (int j = 0; j < whole_h; ++j) to[j] = rows[y0 + j][x0 + i];
  }
}

// The tile of w x h cells at (x0, y0) of the rows, from the columns from
// row top + y0 on.
void TileToRows(const std::uint8_t* const* columns, int top, const Rows<std::uint8_t>& row, int x0,
                int y0, int w, int h) {
  const int whole_w = w / kBlock * kBlock;
  const int whole_h = h / kBlock * kBlock;
  for (int j = 0; j < whole_h; j += kBlock) {
    for (int i = 0; i < whole_w; i += kBlock) {
      const std::uint8_t* from[kBlock];
      std::uint8_t* to[kBlock];
      for (int k = 0; k < kBlock; ++k) {
        from[k] = columns[x0 + i + k] + top + y0 + j;
        to[k] = row[y0 + j + k] + x0 + i;
      }
      TurnBlock(from, to);
    }
  }
  if (whole_h < h) {
    // Each column's few bytes at once, its pointer read once.
    for (int i = 0; i < w; ++i) {
      const std::uint8_t* from = columns[x0 + i] + top + y0;
      for (int j = whole_h; j < h; ++j) row[y0 + j][x0 + i] = from[j];
    }
  }
  for (int i = whole_w; i < w; ++i) {
    const std::uint8_t* from = columns[x0 + i] + top + y0;
    for (int j = 0; j < whole_h; ++j) row[y0 + j][x0 + i] = from[j];
  }
}

// From this many bytes on, a run is mapped two bytes at a time through a
// table of the 65536 pairs, 128 KiB that take about as long to build as
// half a megabyte takes to map a byte at a time.
constexpr std::size_t kPairRun = 128 * 1024;

// The pair table of `table`: entry (hi << 8 | lo) holds table[hi] << 8 |
// table[lo]. One is kept, in static storage, and built again only for
// another table, so that the pieces of one picture share it.
const std::uint16_t* PairsOf(const std::uint8_t* table) {
  alignas(64) static std::uint16_t pairs[65536];
  static std::uint8_t built_for[256];
  static bool built = false;
  if (!built || std::memcmp(built_for, table, sizeof built_for) != 0) {
    for (int hi = 0; hi < 256; ++hi) {
      for (int lo = 0; lo < 256; ++lo) {
        pairs[hi << 8 | lo] = static_cast<std::uint16_t>(table[hi] << 8 | table[lo]);
      }
    }
    std::memcpy(built_for, table, sizeof built_for);
    built = true;
  }
  return pairs;
}

}  // namespace

void MapThroughTable(std::uint8_t* bytes, std::size_t count, const std::uint8_t* table) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (count >= kPairRun) {
      // Two bytes a look-up: four for eight bytes.
      const std::uint16_t* pairs = PairsOf(table);
      for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const std::uint64_t mapped = std::uint64_t{pairs[word & 0xFFFF]} |
                                     std::uint64_t{pairs[(word >> 16) & 0xFFFF]} << 16 |
                                     std::uint64_t{pairs[(word >> 32) & 0xFFFF]} << 32 |
                                     std::uint64_t{pairs[word >> 48]} << 48;
        std::memcpy(bytes + i, &mapped, 8);
      }
    }
    // Eight at a time: one load and one store for eight look-ups.
    const auto at = [table](std::uint64_t word, int byte) {
      return std::uint64_t{table[(word >> (8 * byte)) & 0xFF]} << (8 * byte);
    };
    for (; i + 8 <= count; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      const std::uint64_t mapped = at(word, 0) | at(word, 1) | at(word, 2) | at(word, 3) |
                                   at(word, 4) | at(word, 5) | at(word, 6) | at(word, 7);
      std::memcpy(bytes + i, &mapped, 8);
    }
  }
  for (; i < count; ++i) bytes[i] = table[bytes[i]];
}

void RowsToColumns(const std::uint8_t* rows, std::size_t stride, RowOrder order, int width,
                   int height, std::uint8_t* const* columns, int top) {
  const Rows<const std::uint8_t> picture(rows, stride, order, height);
  for (int y0 = 0; y0 < height; y0 += kTileRows) {
    const int h = std::min(kTileRows, height - y0);
    for (int x0 = 0; x0 < width; x0 += kTileColumns) {
      const int w = std::min(kTileColumns, width - x0);
      if (x0 + kTileColumns < width) {
        Prefetch(picture, columns, top, x0 + kTileColumns, y0,
                 std::min(kTileColumns, width - x0 - kTileColumns), h);
      }
      TileToColumns(picture, columns, top, x0, y0, w, h);
    }
  }
}

void ColumnsToRows(const std::uint8_t* const* columns, int width, int height, std::uint8_t* rows,
                   std::size_t stride, RowOrder order, int top) {
  const Rows<std::uint8_t> picture(rows, stride, order, height);
  for (int y0 = 0; y0 < height; y0 += kTileRows) {
    const int h = std::min(kTileRows, height - y0);
    for (int x0 = 0; x0 < width; x0 += kTileColumns) {
      const int w = std::min(kTileColumns, width - x0);
      if (x0 + kTileColumns < width) {
        PrefetchColumns(columns, top, x0 + kTileColumns, y0,
                        std::min(kTileColumns, width - x0 - kTileColumns), h);
      }
      TileToRows(columns, top, picture, x0, y0, w, h);
    }
  }
}

}  // namespace picture_files
