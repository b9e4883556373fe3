/*
 * Builds a PNG file byte by byte in vectors. png_parts gives the head and the raw scanlines; the
 * caller has those compressed and hands the zlib stream to png_tail, whose bytes follow the head
 * to complete the file. encode_stored_png goes the same way in one call, with stored_zlib in place
 * of a compressor. Chunks are all framed by chunk, and the one state kept between calls is the CRC
 * table, built at first use.
 */
#include "frontends/web/page_png.h"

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
  // The CRC starts here, past the length, which counts the data alone: an empty IEND has length 0
  // and takes 12 bytes.
  const std::size_t typed = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = typed; i < out.size(); ++i) {
    crc = crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  }
  put32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

PngParts png_parts(const frontends::IndexedPng& png) {
  PngParts parts;
  std::vector<std::uint8_t>& out = parts.head;
  out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(png.width));
  put32(ihdr, static_cast<std::uint32_t>(png.height));
  ihdr.insert(ihdr.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  // The palette must point to 768 readable bytes, and alpha, when not null, to 256.
  chunk(out, "PLTE", std::vector<std::uint8_t>(png.palette, png.palette + 768));
  if (png.alpha != nullptr)
    chunk(out, "tRNS", std::vector<std::uint8_t>(png.alpha, png.alpha + 256));
  if (png.ppu_x != 0 && png.ppu_y != 0) {
    std::vector<std::uint8_t> phys;
    put32(phys, png.ppu_x);
    put32(phys, png.ppu_y);
    phys.push_back(0);  // unit unknown: the aspect only
    chunk(out, "pHYs", phys);
  }
  // With a width of 320 a line is 321 bytes, so row 2 is written from byte 643. The zero fill has
  // already set the filter byte at 642, and the row callback must write no more than the width.
  const std::size_t line = static_cast<std::size_t>(png.width) + 1;
  parts.scanlines.assign(line * static_cast<std::size_t>(png.height), 0);
  for (int y = 0; y < png.height; ++y) {
    png.row(y, parts.scanlines.data() + line * static_cast<std::size_t>(y) + 1);
  }
  return parts;
}

PngParts png_parts(const frontends::ScreenImage& image) {
  frontends::IndexedPng png;
  png.width = image.width;
  png.height = image.height;
  png.palette = image.palette.data();
  png.ppu_x = image.ppu_x;
  png.ppu_y = image.ppu_y;
  // Holding the image by reference is enough, as the rows are all fetched before png_parts
  // returns.
  png.row = [&image](int y, std::uint8_t* out) { image.row(y, out); };
  return png_parts(png);
}

std::vector<std::uint8_t> png_tail(const std::uint8_t* zlib, std::size_t size) {
  std::vector<std::uint8_t> out;
  // Two chunks, each with 12 bytes around its data.
  out.reserve(size + 24);
  chunk(out, "IDAT", std::vector<std::uint8_t>(zlib, zlib + size));
  chunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> stored_zlib(const std::uint8_t* scanlines, std::size_t size) {
  constexpr std::size_t kMaxBlock = 65535;
  std::vector<std::uint8_t> z;
  z.reserve(size + size / kMaxBlock * 5 + 16);
  z.push_back(0x78);  // deflate, 32 KiB window
  z.push_back(0x01);  // no dictionary, fastest; 0x7801 is a multiple of 31
  std::size_t at = 0;
  // The test comes last so that empty input still gets its one final block.
  do {
    // 70000 bytes make blocks of 65535 and 4465; the second has the length bytes 71 11, low byte
    // first, then their complement 8E EE.
    const std::size_t n = std::min(kMaxBlock, size - at);
    const bool last = at + n == size;
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    z.push_back(static_cast<std::uint8_t>(n & 0xFF));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
    z.insert(z.end(), scanlines + at, scanlines + at + n);
    at += n;
  } while (at < size);
  // Adler-32 of the uncompressed data.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half of the
    // checksum.
    a = (a + scanlines[i]) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

std::vector<std::uint8_t> encode_stored_png(const frontends::ScreenImage& image) {
  PngParts parts = png_parts(image);
  const std::vector<std::uint8_t> z = stored_zlib(parts.scanlines.data(), parts.scanlines.size());
  const std::vector<std::uint8_t> tail = png_tail(z.data(), z.size());
  parts.head.insert(parts.head.end(), tail.begin(), tail.end());
  return parts.head;
}

}  // namespace pc::web
