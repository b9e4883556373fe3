// A block of bytes from the program's heap, given back when it goes out of
// scope. A block that cannot be had is empty: data() is null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/heap.h"

namespace picture_files {

class HeapBlock {
 public:
  HeapBlock() = default;
  explicit HeapBlock(std::size_t size)
      : data_(static_cast<std::uint8_t*>(pc::heap_alloc(size))),
        size_(data_ != nullptr ? size : 0) {}
  ~HeapBlock() {
    if (data_ != nullptr) pc::heap_free(data_);
  }
  HeapBlock(HeapBlock&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  HeapBlock& operator=(HeapBlock&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  HeapBlock(const HeapBlock&) = delete;
  HeapBlock& operator=(const HeapBlock&) = delete;

  bool ok() const { return data_ != nullptr; }
  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace picture_files
