// BMP files for the tests, laid out field by field from the format's
// layout: little-endian fields at their offsets, the colour table after
// the information header, the pixel data at bfOffBits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

struct Rgb {
  std::uint8_t r, g, b;
};

// The colour table follows the information header; the pixel data starts
// at `off_bits` (0: right after the table), the gap before it filled with
// 0xEE.
struct BmpFields {
  std::uint32_t info_size = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bit_count = 8;
  std::uint32_t compression = 0;
  std::uint32_t clr_used = 0;
  std::vector<Rgb> table;  // entries written into the file
  std::uint32_t off_bits = 0;
  Bytes pixels;
};

inline Bytes BuildBmp(const BmpFields& s) {
  const std::size_t table_at = 14 + s.info_size;
  const std::size_t table_end = table_at + 4 * s.table.size();
  const std::size_t pixels_at = s.off_bits != 0 ? s.off_bits : table_end;
  Bytes b(std::max(table_end, pixels_at) + s.pixels.size(), 0);
  if (pixels_at > table_end) std::fill(b.begin() + table_end, b.begin() + pixels_at, 0xEE);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, static_cast<std::uint32_t>(pixels_at));
  if (s.info_size >= 4) Put32(b, 14, s.info_size);
  if (s.info_size >= 40) {
    Put32(b, 18, static_cast<std::uint32_t>(s.width));
    Put32(b, 22, static_cast<std::uint32_t>(s.height));
    Put16(b, 26, 1);
    Put16(b, 28, s.bit_count);
    Put32(b, 30, s.compression);
    Put32(b, 34, static_cast<std::uint32_t>(s.pixels.size()));
    Put32(b, 46, s.clr_used);
  }
  for (std::size_t i = 0; i < s.table.size(); ++i) {
    b[table_at + 4 * i] = s.table[i].b;
    b[table_at + 4 * i + 1] = s.table[i].g;
    b[table_at + 4 * i + 2] = s.table[i].r;
  }
  std::copy(s.pixels.begin(), s.pixels.end(), b.begin() + static_cast<std::ptrdiff_t>(pixels_at));
  return b;
}

}  // namespace test_support
