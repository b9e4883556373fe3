// A source read front to back, one buffer at a time: the PIC reader's
// characters and the packed pixels of an RLE8 bitmap. Only the bytes that
// are asked for are read, a buffer's worth ahead at most; what is in the
// buffer may also be scanned in place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/byte_source.h"

namespace picture_files {

class ByteStream {
 public:
  // The bytes of `source` from `from` to its end, read through `buffer`
  // (`capacity` bytes, at least 1), which must outlive the stream. The
  // first read takes `first_read` bytes at most, each later one twice as
  // many as the one before, up to `capacity`: a reader that stops early
  // has read little, one that goes on reads in few calls.
  ByteStream(ByteSource& source, std::uint64_t from, std::uint8_t* buffer, std::size_t capacity,
             std::size_t first_read = 0)
      : source_(source),
        offset_(from),
        buffer_(buffer),
        capacity_(capacity),
        next_read_(first_read != 0 && first_read < capacity ? first_read : capacity) {}
  ByteStream(const ByteStream&) = delete;
  ByteStream& operator=(const ByteStream&) = delete;

  // The next byte, or -1 at the end (or after a failed read); Advance
  // moves past it, and Unread puts back the one byte just moved past.
  int Peek() {
    if (pushed_back_ >= 0) return pushed_back_;
    if (next_ == end_ && !Refill()) return -1;
    return buffer_[next_];
  }
  void Advance() {
    if (pushed_back_ >= 0) {
      pushed_back_ = -1;
    } else {
      ++next_;
    }
  }
  void Unread(int byte) { pushed_back_ = byte; }

  // The next byte, moved past; -1 at the end.
  int Next() {
    const int byte = Peek();
    if (byte >= 0) Advance();
    return byte;
  }

  // True when a read of the source failed before its end.
  bool failed() const { return failed_; }

  // The bytes already in the buffer and not yet moved past, for a reader
  // that scans several at once: buffered() of them from window(); none
  // while a byte is put back. Skip moves past `count` of them.
  const std::uint8_t* window() const { return buffer_ + next_; }
  std::size_t buffered() const { return pushed_back_ >= 0 ? 0 : end_ - next_; }
  void Skip(std::size_t count) { next_ += count; }

 private:
  bool Refill();

  ByteSource& source_;
  std::uint64_t offset_;  // where the next buffer's worth starts
  std::uint8_t* buffer_;
  std::size_t capacity_;
  std::size_t next_read_;  // the most the next read takes
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  int pushed_back_ = -1;
  bool failed_ = false;
};

}  // namespace picture_files
