// GifLzw (gif_lzw.h): the codes of each pixel run, and their bits packed
// into sub-blocks.
#include "frontends/script/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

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

// The codes going out: the width of the moment, the next code to be
// given, and the table begun again once it is full.
class GifLzw::Codes {
 public:
  Codes(GifLzw& lzw, std::vector<std::uint8_t>& blocks, int bits_per_pixel)
      : lzw_(lzw),
        out_(blocks),
        bits_(std::max(bits_per_pixel, 2)),
        clear_(1 << bits_),
        running_code_(clear_ + 2),
        width_(bits_ + 1),
        max_code_(1 << width_) {}
  // A code goes out at the width of the moment; the width grows once the
  // next code to be given no longer fits it.
  void put(int code) {
    out_.put(code, width_);
    if (running_code_ >= max_code_ && code <= kMaxCode) max_code_ = 1 << ++width_;
  }
  void put_clear() { put(clear_); }
  // After a code has gone out for a string not in the table: the code of
  // the string one longer, or, when the table is full, none: the clear
  // code goes out and the table begins again.
  std::optional<int> next_code() {
    if (running_code_ < kMaxCode) return running_code_++;
    put(clear_);
    running_code_ = clear_ + 2;
    width_ = bits_ + 1;
    max_code_ = 1 << width_;
    lzw_.begin_table();
    return std::nullopt;
  }
  // The last string's code, the end code, and what is left of the last
  // byte.
  void finish(std::optional<int> last) {
    if (last) put(*last);
    put(clear_ + 1);
    out_.flush();
  }

 private:
  GifLzw& lzw_;
  BitPacker out_;
  int bits_;
  int clear_;
  int running_code_;
  int width_;
  int max_code_;
};

std::size_t GifLzw::follow_run(const std::uint8_t* pixels, std::size_t count, int index,
                               std::size_t& times, Codes& codes) {
  // The string grows to the longest of the table's strings of the index,
  // whose code goes out as the next one is made, and starts again at one
  // pixel, as often as the run asks.
  std::size_t left = run_length(pixels, count);
  const std::size_t along = left;
  std::vector<std::uint16_t>& strings = runs_[static_cast<std::size_t>(index)];
  for (;;) {
    const std::size_t longest = strings.size() + 1;
    if (times + left <= longest) {
      times += left;
      break;
    }
    left -= longest - times;
    codes.put(longest == 1 ? index : strings[longest - 2]);
    if (const std::optional<int> code = codes.next_code()) {
      if (strings.empty()) repeated_.push_back(static_cast<std::uint8_t>(index));
      strings.push_back(static_cast<std::uint16_t>(*code));
    }
    times = 1;
    if (--left == 0) break;
  }
  return along;
}

int GifLzw::repeated_code(int index, std::size_t times) const {
  return times == 1 ? index : runs_[static_cast<std::size_t>(index)][times - 2];
}

void GifLzw::encode(const std::uint8_t* pixels, std::size_t count, int bits_per_pixel,
                    std::vector<std::uint8_t>& blocks,
                    const std::array<std::uint8_t, 256>* indices) {
  const std::array<std::uint8_t, 256>& index_of = indices != nullptr ? *indices : identity_;
  Codes codes(*this, blocks, bits_per_pixel);
  begin_table();
  codes.put_clear();
  if (count == 0) {
    codes.finish(std::nullopt);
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
      i += follow_run(pixels + i, count - i, pixel, times, codes);
      current = repeated_code(pixel, times);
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
    codes.put(current);
    current = pixel;
    repeated = pixel;
    times = 1;
    if (const std::optional<int> code = codes.next_code()) {
      slots_[slot] = key << 12 | static_cast<std::uint32_t>(*code);
      filled_.push_back(slot);
    }
  }
  codes.finish(current);
}

}  // namespace script
