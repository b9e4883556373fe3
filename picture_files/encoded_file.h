// A file's bytes built in memory by an encoder, ready to be written whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/heap_block.h"

namespace picture_files {

struct EncodedFile {
  HeapBlock block;       // not ok(): the memory for the bytes could not be had
  std::size_t size = 0;  // bytes of the file, from block.data()

  bool ok() const { return block.ok(); }
  const std::uint8_t* data() const { return block.data(); }
};

}  // namespace picture_files
