// GifLzw (gif_lzw.h): the codes of each pixel run, and their bits packed
// into sub-blocks.
#include "frontends/script/gif_lzw.h"

#include <algorithm>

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

}  // namespace

GifLzw::GifLzw() : slots_(new std::uint32_t[kSlots]()) { filled_.reserve(kMaxCode); }

GifLzw::~GifLzw() = default;

void GifLzw::encode(const std::uint8_t* pixels, std::size_t count, int bits_per_pixel,
                    std::vector<std::uint8_t>& blocks) {
  BitPacker out(blocks);
  const int bits = std::max(bits_per_pixel, 2);
  const int clear = 1 << bits;
  const int eof = clear + 1;
  int running_code = eof + 1;
  int width = bits + 1;
  int max_code = 1 << width;
  const auto begin_table = [this] {
    for (const std::uint32_t slot : filled_) slots_[slot] = 0;
    filled_.clear();
  };
  // A code goes out at the width of the moment; the width grows once the
  // next code to be given no longer fits it.
  const auto put = [&](int code) {
    out.put(code, width);
    if (running_code >= max_code && code <= kMaxCode) max_code = 1 << ++width;
  };
  begin_table();
  put(clear);
  if (count == 0) {
    put(eof);
    out.flush();
    return;
  }
  int current = pixels[0];
  for (std::size_t i = 1; i < count; ++i) {
    const int pixel = pixels[i];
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
      continue;
    }
    put(current);
    current = pixel;
    if (running_code >= kMaxCode) {
      put(clear);
      running_code = eof + 1;
      width = bits + 1;
      max_code = 1 << width;
      begin_table();
    } else {
      slots_[slot] = key << 12 | static_cast<std::uint32_t>(running_code++);
      filled_.push_back(slot);
    }
  }
  put(current);
  put(eof);
  out.flush();
}

}  // namespace script
