// Where a decoder's bytes come from: a file (InputFile) or a block of
// memory, read at any offset. A decoder asks for nothing beyond size().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace picture_files {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The number of bytes the source holds (for a file: its length, 0 for
  // anything but a regular file).
  virtual std::uint64_t size() const = 0;

  // Reads `count` bytes from `offset` into `into`; false unless all of
  // them were read.
  virtual bool ReadAt(std::uint64_t offset, void* into, std::size_t count) = 0;
};

// Bytes already in memory; the block must outlive the source.
class MemoryBytes final : public ByteSource {
 public:
  MemoryBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint64_t size() const override { return size_; }

  bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override {
    if (offset > size_ || count > size_ - offset) return false;
    if (count != 0) std::memcpy(into, data_ + offset, count);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace picture_files
