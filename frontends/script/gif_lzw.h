// The LZW data of one GIF image, made here rather than by giflib's
// EGifPutLine: the same codes and the same bytes (a clear code first, the
// code width growing as giflib grows it, the table begun again after code
// 4094, the codes packed from the low bits into sub-blocks of 255 bytes).
// A string of one colour repeated is followed along a run of that colour
// in one step, whatever the run's length: a frame of the movie is mostly
// long runs of its transparent index. Other strings are found through a
// hash table small enough to stay in the cache.
#pragma once

#include <array>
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
  // `count` pixels into `blocks`, replacing what it held; the terminating
  // empty block is not among them. Each pixel is written as its entry in
  // `indices` (as it is when null), every index below 1 << `bits_per_pixel`
  // (1 to 8; the codes start at 2 bits at least).
  void encode(const std::uint8_t* pixels, std::size_t count, int bits_per_pixel,
              std::vector<std::uint8_t>& blocks,
              const std::array<std::uint8_t, 256>* indices = nullptr);

 private:
  class Codes;
  void begin_table();
  // Along the run of one index that starts at `pixels` (of `count`), the
  // string so far being that `index` repeated `times` times: the codes
  // that go out, and `times` at the run's end. How many pixels the run
  // had.
  std::size_t follow_run(const std::uint8_t* pixels, std::size_t count, int index,
                         std::size_t& times, Codes& codes);
  // The code of `index` repeated `times` times (1 or more).
  int repeated_code(int index, std::size_t times) const;

  // The strings of the table that are not one index repeated, as a hash of
  // their last code and index: a slot holds (code << 8 | index) << 12 |
  // the string's own code, 0 when empty. Twice as many slots as a table
  // has strings, kept in the cache; a table begun again empties only the
  // slots that were filled.
  static constexpr int kSlotBits = 13;
  static constexpr std::uint32_t kSlots = 1u << kSlotBits;
  std::unique_ptr<std::uint32_t[]> slots_;
  std::vector<std::uint32_t> filled_;
  // The strings of one index repeated: the table holds an index's strings
  // of every length from 1 up to some longest, since each is made from the
  // one a pixel shorter. runs_[i][n - 2] is the code of i repeated n
  // times (n >= 2); `repeated_` the indices that have some.
  std::array<std::vector<std::uint16_t>, 256> runs_;
  std::vector<std::uint8_t> repeated_;
  std::array<std::uint8_t, 256> identity_{};
};

}  // namespace script
