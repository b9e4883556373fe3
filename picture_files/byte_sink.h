// Where an encoder hands a file's bytes, a piece at a time, front to back:
// the encoder keeps one fixed buffer, whatever the picture's size, and
// the sink keeps each piece (in memory, or on its way to the disk) before
// the buffer is filled again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

class ByteSink {
 public:
  virtual ~ByteSink() = default;

  // Takes the next `size` bytes of the file (never 0); false when they
  // could not be kept, which ends the encoding.
  virtual bool Put(const std::uint8_t* data, std::size_t size) = 0;
};

}  // namespace picture_files
