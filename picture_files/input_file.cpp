#include "picture_files/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_journal.h"

namespace picture_files {

namespace {

// Opens the file that the program calls `name` (a DOS name) under the
// host's name for it, through the program's file journal when it has one.
int OpenForReading(const char* name) { return pc::open_for_reading(name); }

}  // namespace

InputFile::InputFile(const char* name) : fd_(OpenForReading(name)) {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    size_ = static_cast<std::uint64_t>(st.st_size);
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool InputFile::ReadAt(std::uint64_t offset, void* into, std::size_t count) {
  if (fd_ < 0) return false;
  auto* out = static_cast<std::uint8_t*>(into);
  while (count > 0) {
    const long got = pc::read_at(fd_, out, count, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    count -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace picture_files
