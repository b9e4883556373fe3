// CompleteFile (complete_file.h): the bytes written and flushed into a file
// without a name, or a temporary one, then linked under a name no file has.
#include "picture_files/complete_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "picture_files/safe_save.h"

namespace picture_files {

bool CompleteFile::write(const char* stem, const void* data, std::size_t size) {
  const int n = std::snprintf(stem_, sizeof stem_, "%s", stem);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof stem_) {
    errno = ENAMETOOLONG;
    return false;
  }
  data_ = data;
  size_ = size;
  return write_into(true);
}

bool CompleteFile::write_into(bool unnamed) {
  file_.reset();
  name_[0] = '\0';
  file_.emplace();
  if (!file_->open(stem_, TemporaryFile::Kind::kNewFile, unnamed) ||
      !WriteAll(file_->fd(), data_, size_) || save_system_calls().fsync(file_->fd()) != 0) {
    const int error = errno;
    file_.reset();
    errno = error;
    return false;
  }
  return true;
}

bool CompleteFile::take_name(const char* path) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  const int n = std::snprintf(name_, sizeof name_, "%s", path);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof name_) {
    name_[0] = '\0';
    errno = ENAMETOOLONG;
    return false;
  }
  bool cannot_name = false;
  if (file_->link_as(name_, cannot_name)) {
    // The temporary name goes; left behind, RemoveLeftovers takes it.
    static_cast<void>(file_->remove_name());
    return true;
  }
  name_[0] = '\0';
  if (!cannot_name) return false;
  // No unnamed file takes a name here: the bytes again, under a temporary
  // name this time.
  if (!write_into(false)) return false;
  return take_name(path);
}

bool CompleteFile::drop_name() {
  if (!file_ || name_[0] == '\0') return true;
  struct stat by_fd {};
  struct stat by_name {};
  const bool same = ::fstat(file_->fd(), &by_fd) == 0 && ::lstat(name_, &by_name) == 0 &&
                    by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
  if (!same) {
    name_[0] = '\0';
    return true;
  }
  const bool removed = save_system_calls().unlink(name_) == 0;
  name_[0] = '\0';
  return removed;
}

}  // namespace picture_files
