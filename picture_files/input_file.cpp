/*
 * Opens a file by its DOS name and serves reads at absolute offsets. A failed open leaves the
 * descriptor at -1, and each read then returns false.
 */
#include "picture_files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/dos_file_names.h"

namespace picture_files {

namespace {

// Opens the file that the program calls `name` (a DOS name) under the
// host's name for it.
int OpenForReading(const char* name) {
  const std::optional<std::string> host = pc::host_file_name(name);
  return host ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
}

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
    // pread leaves the descriptor's own position alone, so reads may come in any order.
    const ssize_t got = ::pread(fd_, out, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // 0 means end of file: with 4 of 10 bytes left, 4 are copied before the call returns false.
    if (got <= 0) return false;
    out += got;
    count -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace picture_files
