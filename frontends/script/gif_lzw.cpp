// GifLzw (gif_lzw.h): the codes of each pixel run, and their bits packed
// into sub-blocks.
#include "frontends/script/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace script {

namespace {

constexpr int kMaxCode = 4095;  // the largest code a GIF's table holds

// The codes' bits, from the low ones up, into sub-blocks of 255 bytes.
class BitPacker {
 public:
  explicit BitPacker(std::vector<std::uint8_t>& blocks) : blocks_(blocks) { blocks_.clear(); }
  void put(int code, int width) {
    bits_ |= static_cast<std::uint64_t>(code) << count_;
    count_ += width;
    while (count_ >= 8) {
      byte(static_cast<std::uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // What is left of the last byte.
  void flush() {
    while (count_ > 0) {
      byte(static_cast<std::uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ = std::max(count_ - 8, 0);
    }
  }

 private:
  void byte(std::uint8_t b) {
    if (in_block_ == 0 || in_block_ == 255) {
      length_at_ = blocks_.size();
      blocks_.push_back(0);
      in_block_ = 0;
    }
    blocks_.push_back(b);
    blocks_[length_at_] = static_cast<std::uint8_t>(++in_block_);
  }

  std::vector<std::uint8_t>& blocks_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  std::size_t length_at_ = 0;
  int in_block_ = 0;
};

// How many of the `count` bytes from `at` on equal the first, read a word
// at a time.
std::size_t run_length(const std::uint8_t* at, std::size_t count) {
  const std::uint8_t first = at[0];
  const std::uint64_t all_first = 0x0101010101010101ull * first;
  std::size_t n = 1;
  while (n + 8 <= count) {
    std::uint64_t word = 0;
    std::memcpy(&word, at + n, 8);
    const std::uint64_t differ = word ^ all_first;
    if (differ != 0) {
      if constexpr (std::endian::native == std::endian::little) {
        return n + static_cast<std::size_t>(std::countr_zero(differ) / 8);
      } else {
        return n + static_cast<std::size_t>(std::countl_zero(differ) / 8);
      }
    }
    n += 8;
  }
  while (n < count && at[n] == first) ++n;
  return n;
}

}  // namespace

GifLzw::GifLzw() : slots_(new std::uint32_t[kSlots]()) {
  filled_.reserve(kMaxCode);
  for (int i = 0; i < 256; ++i)
    identity_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
}

GifLzw::~GifLzw() = default;

void GifLzw::begin_table() {
  for (const std::uint32_t slot : filled_) slots_[slot] = 0;
  filled_.clear();
  for (const std::uint8_t index : repeated_) runs_[index].clear();
  repeated_.clear();
}

void GifLzw::encode(const std::uint8_t* pixels, std::size_t count, int bits_per_pixel,
                    std::vector<std::uint8_t>& blocks,
                    const std::array<std::uint8_t, 256>* indices) {
  const std::array<std::uint8_t, 256>& index_of = indices != nullptr ? *indices : identity_;
  BitPacker out(blocks);
  const int bits = std::max(bits_per_pixel, 2);
  const int clear = 1 << bits;
  const int eof = clear + 1;
  int running_code = eof + 1;
  int width = bits + 1;
  int max_code = 1 << width;
  // A code goes out at the width of the moment; the width grows once the
  // next code to be given no longer fits it.
  const auto put = [&](int code) {
    out.put(code, width);
    if (running_code >= max_code && code <= kMaxCode) max_code = 1 << ++width;
  };
  const auto table_full = [&] {
    if (running_code < kMaxCode) return false;
    put(clear);
    running_code = eof + 1;
    width = bits + 1;
    max_code = 1 << width;
    begin_table();
    return true;
  };
  begin_table();
  put(clear);
  if (count == 0) {
    put(eof);
    out.flush();
    return;
  }
  // The string so far: its code and, while it is one index repeated, that
  // index and how many times (0 otherwise).
  int current = index_of[pixels[0]];
  int repeated = current;
  std::size_t times = 1;
  std::size_t i = 1;
  while (i < count) {
    const int pixel = index_of[pixels[i]];
    if (times > 0 && pixel == repeated) {
      // Along the run: the string grows to the longest of the table's
      // strings of that index, whose code goes out with the next one made,
      // and the string starts again at one pixel, as often as the run
      // asks.
      std::size_t left = run_length(pixels + i, count - i);
      i += left;
      std::vector<std::uint16_t>& codes = runs_[static_cast<std::size_t>(pixel)];
      for (;;) {
        const std::size_t longest = codes.size() + 1;
        if (times + left <= longest) {
          times += left;
          break;
        }
        left -= longest - times;
        put(longest == 1 ? pixel : codes[longest - 2]);
        if (!table_full()) {
          if (codes.empty()) repeated_.push_back(static_cast<std::uint8_t>(pixel));
          codes.push_back(static_cast<std::uint16_t>(running_code++));
        }
        times = 1;
        if (--left == 0) break;
      }
      current = times == 1 ? pixel : codes[times - 2];
      continue;
    }
    ++i;
    const std::uint32_t key =
        static_cast<std::uint32_t>(current) << 8 | static_cast<std::uint32_t>(pixel);
    std::uint32_t slot = (key * 2654435761u) >> (32 - kSlotBits);
    std::uint32_t held = slots_[slot];
    while (held != 0 && held >> 12 != key) {
      slot = (slot + 1) & (kSlots - 1);
      held = slots_[slot];
    }
    if (held != 0) {
      current = static_cast<int>(held & 0xFFF);
      times = 0;
      continue;
    }
    put(current);
    current = pixel;
    repeated = pixel;
    times = 1;
    if (!table_full()) {
      slots_[slot] = key << 12 | static_cast<std::uint32_t>(running_code++);
      filled_.push_back(slot);
    }
  }
  put(current);
  put(eof);
  out.flush();
}

}  // namespace script
