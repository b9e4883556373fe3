#include "frontends/web/stored_png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace pc::web {

namespace {

// CRC-32 of PNG chunks (ISO 3309, polynomial EDB88320, reflected).
const std::array<std::uint32_t, 256>& crc_table() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Appends one chunk: length, type, data, CRC of type and data.
void chunk(std::vector<std::uint8_t>& out, std::string_view type,
           const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = typed; i < out.size(); ++i) {
    crc = crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  }
  put32(out, crc ^ 0xFFFFFFFFu);
}

// The scanlines (filter byte 0, then the row) as a zlib stream of stored
// deflate blocks.
std::vector<std::uint8_t> stored_zlib(const frontends::ScreenImage& image) {
  const std::size_t line = static_cast<std::size_t>(image.width) + 1;
  std::vector<std::uint8_t> raw(line * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw[line * static_cast<std::size_t>(y)] = 0;
    image.row(y, raw.data() + line * static_cast<std::size_t>(y) + 1);
  }
  constexpr std::size_t kMaxBlock = 65535;
  std::vector<std::uint8_t> z;
  z.reserve(raw.size() + raw.size() / kMaxBlock * 5 + 16);
  z.push_back(0x78);  // deflate, 32 KiB window
  z.push_back(0x01);  // no dictionary, fastest; 0x7801 is a multiple of 31
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kMaxBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed data.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<std::uint8_t> encode_stored_png(const frontends::ScreenImage& image) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(image.width));
  put32(ihdr, static_cast<std::uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "PLTE", std::vector<std::uint8_t>(image.palette.begin(), image.palette.end()));
  std::vector<std::uint8_t> phys;
  put32(phys, image.ppu_x);
  put32(phys, image.ppu_y);
  phys.push_back(0);  // unit unknown: the aspect only
  chunk(out, "pHYs", phys);
  chunk(out, "IDAT", stored_zlib(image));
  chunk(out, "IEND", {});
  return out;
}

}  // namespace pc::web
