// A picture file opened for reading, with POSIX calls: reads at a given
// offset for the BMP reader, and a buffered byte stream for the PIC
// reader. The file is closed when the object goes out of scope.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

class InputFile {
 public:
  // Opens the file that the program calls `name`: a DOS name, found on
  // the host as platform/dos_file_names.h says.
  explicit InputFile(const char* name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // The file's length in bytes; 0 for anything but a regular file.
  std::uint64_t size() const { return size_; }

  // Reads `count` bytes from `offset` into `into`; false unless all of
  // them were read.
  bool ReadAt(std::uint64_t offset, void* into, std::size_t count);

  // The byte stream from the start of the file: the next byte, or -1 at
  // the end (or after a read error); Advance moves past it, and Unread
  // puts back the one byte just moved past.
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

 private:
  bool Refill();

  int fd_;
  std::uint64_t size_ = 0;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
  bool at_end_ = false;
  int pushed_back_ = -1;
  std::uint8_t buffer_[16384];
};

}  // namespace picture_files
