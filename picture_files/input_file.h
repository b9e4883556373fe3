// A picture file opened for reading, with POSIX calls, as the source of a
// decoder's bytes. The file is closed when the object goes out of scope.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_files/byte_source.h"

namespace picture_files {

class InputFile final : public ByteSource {
 public:
  // Opens the file that the program calls `name`: a DOS name, found on
  // the host as platform/dos_file_names.h says.
  explicit InputFile(const char* name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // The file's length in bytes; 0 for anything but a regular file.
  std::uint64_t size() const override { return size_; }

  // Reads `count` bytes from `offset` into `into`; false unless all of
  // them were read.
  bool ReadAt(std::uint64_t offset, void* into, std::size_t count) override;

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

}  // namespace picture_files
