/*
 * Fetches a ByteStream's next buffer's worth once Peek finds the window used up.
 */
#include "picture_files/byte_stream.h"

namespace picture_files {

bool ByteStream::Refill() {
  const std::uint64_t size = source_.size();
  if (failed_ || offset_ >= size) return false;
  const std::uint64_t left = size - offset_;
  const std::size_t count = left < next_read_ ? static_cast<std::size_t>(left) : next_read_;
  if (!source_.ReadAt(offset_, buffer_, count)) {
    failed_ = true;
    return false;
  }
  // Comparing with half keeps the doubling within capacity_: from 10 with a capacity of 64, reads
  // take 10, 20, 40, 64.
  next_read_ = next_read_ < capacity_ / 2 ? 2 * next_read_ : capacity_;
  offset_ += count;
  next_ = 0;
  end_ = count;
  return true;
}

}  // namespace picture_files
