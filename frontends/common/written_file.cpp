/*
 * Flushes and closes a stdio stream, closing it even when the flush failed, and reports any
 * failure through errno, with EIO when errno is 0.
 */
#include "frontends/common/written_file.h"

#include <cerrno>
#include <cstring>

namespace frontends {

bool fail_with_errno(std::string* error) {
  if (error != nullptr) *error = std::strerror(errno);
  return false;
}

bool close_written_file(std::FILE* file, bool written, std::string* error) {
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  if (errno == 0) errno = EIO;
  return fail_with_errno(error);
}

}  // namespace frontends
