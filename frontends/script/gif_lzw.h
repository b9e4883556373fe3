// The LZW data of one GIF image, made here rather than by giflib's
// EGifPutLine: the same codes and the same bytes (a clear code first, the
// code width growing as giflib grows it, the table begun again after code
// 4094, the codes packed from the low bits into sub-blocks of 255 bytes),
// the strings found through a hash table small enough to stay in the cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace script {

class GifLzw {
 public:
  GifLzw();
  ~GifLzw();
  GifLzw(const GifLzw&) = delete;
  GifLzw& operator=(const GifLzw&) = delete;

  // The sub-blocks (each its length byte, then up to 255 bytes) of the
  // `count` pixels, each below 1 << `bits_per_pixel` (1 to 8; the codes
  // start at 2 bits at least), into `blocks`, replacing what it held; the
  // terminating empty block is not among them.
  void encode(const std::uint8_t* pixels, std::size_t count, int bits_per_pixel,
              std::vector<std::uint8_t>& blocks);

 private:
  // The strings of the table as a hash of their last code and pixel: a
  // slot holds (code << 8 | pixel) << 12 | the string's own code, 0 when
  // empty. Twice as many slots as a table has strings, kept in the cache;
  // a table begun again empties only the slots that were filled.
  static constexpr int kSlotBits = 13;
  static constexpr std::uint32_t kSlots = 1u << kSlotBits;
  std::unique_ptr<std::uint32_t[]> slots_;
  std::vector<std::uint32_t> filled_;
};

}  // namespace script
