// The byte layout of an 8-bit BMP file: the 14-byte file header, the
// information header (40 bytes as this system writes it), the colour
// table of four-byte entries (blue, green, red, reserved) and the pixel
// rows, bottom row first, each padded to a multiple of 4 bytes. Every
// number is little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files::bmp {

// File header, at offset 0.
inline constexpr std::size_t kFileHeaderSize = 14;
inline constexpr std::size_t kType = 0;      // 16-bit: "BM"
inline constexpr std::size_t kSize = 2;      // 32-bit: the file's length
inline constexpr std::size_t kOffBits = 10;  // 32-bit: where the pixels start
inline constexpr std::uint16_t kBm = 0x4D42;

// Information header, at offset 14; offsets within it.
inline constexpr std::size_t kInfoHeaderSize = 40;
inline constexpr std::size_t kHeaderSize = 0;    // 32-bit biSize
inline constexpr std::size_t kWidth = 4;         // 32-bit
inline constexpr std::size_t kHeight = 8;        // 32-bit; negative: stored top-down
inline constexpr std::size_t kPlanes = 12;       // 16-bit
inline constexpr std::size_t kBitCount = 14;     // 16-bit
inline constexpr std::size_t kCompression = 16;  // 32-bit
inline constexpr std::size_t kSizeImage = 20;    // 32-bit
inline constexpr std::size_t kXPelsPerMeter = 24;
inline constexpr std::size_t kYPelsPerMeter = 28;
inline constexpr std::size_t kClrUsed = 32;       // 32-bit; 0: all 256
inline constexpr std::size_t kClrImportant = 36;  // 32-bit

inline constexpr std::uint32_t kUncompressed = 0;
inline constexpr std::uint32_t kRle8 = 1;

inline constexpr std::size_t kColours = 256;
inline constexpr std::size_t kColourTableSize = 4 * kColours;
// Where this system's writer puts the pixels: both headers and 256 colours.
inline constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize + kColourTableSize;

// A row of `width` one-byte pixels padded to a multiple of 4 bytes.
constexpr std::uint64_t Stride(std::uint64_t width) { return (width + 3) / 4 * 4; }

inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

}  // namespace picture_files::bmp
