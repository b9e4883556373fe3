#include "picture_files/safe_save.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace picture_files {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// Characters of the target's name that go into the temporary file's name.
constexpr int kMaxTempStem = 64;

using PathBuffer = char[PATH_MAX];

bool CopyPath(PathBuffer& out, const char* from) {
  const std::size_t n = std::strlen(from);
  if (n >= sizeof(PathBuffer)) return false;
  std::memcpy(out, from, n + 1);
  return true;
}

// Length of the folder part of `path`, up to and including its last '/';
// 0 when the name has none.
std::size_t FolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

// Follows `name` through symbolic links to the first name that is not one,
// existing or not. False when the chain is too long or a name too long.
bool FollowLinks(const char* name, PathBuffer& path) {
  if (!CopyPath(path, name)) return false;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    PathBuffer target;
    const ssize_t n = ::readlink(path, target, sizeof target - 1);
    if (n < 0) return false;
    target[n] = '\0';
    if (target[0] == '/') {
      if (!CopyPath(path, target)) return false;
      continue;
    }
    // A relative link is read from the folder that holds the link.
    const std::size_t folder = FolderLength(path);
    if (folder + static_cast<std::size_t>(n) >= sizeof(PathBuffer)) return false;
    std::memcpy(path + folder, target, static_cast<std::size_t>(n) + 1);
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* next = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = save_system_calls().write(fd, next, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    next += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Writes and closes `fd`; the file is closed on every path.
bool WriteAndClose(int fd, const void* data, std::size_t size) {
  const bool written = WriteAll(fd, data, size);
  const bool closed = save_system_calls().close(fd) == 0;
  return written && closed;
}

bool WriteInPlace(const char* path, const void* data, std::size_t size) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  return WriteAndClose(fd, data, size);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool ReplaceRegularFile(const char* path, const struct stat* old, const void* data,
                        std::size_t size) {
  // The temporary file: ".<name>.XXXXXX" in the target's folder, hidden
  // from the file search while it exists; a long name is shortened so
  // that the temporary name stays within the limit of a name.
  PathBuffer temp;
  const std::size_t folder = FolderLength(path);
  const int n = std::snprintf(temp, sizeof temp, "%.*s.%.*s.XXXXXX", static_cast<int>(folder), path,
                              kMaxTempStem, path + folder);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof temp) return false;
  const int fd = ::mkstemp(temp);
  if (fd < 0) return false;
  mode_t mode = NewFileMode();
  if (old != nullptr) {
    mode = old->st_mode & 07777;
    // Keeps the owner where the system lets us; otherwise the new file
    // is simply ours.
    const int chowned = ::fchown(fd, old->st_uid, old->st_gid);
    static_cast<void>(chowned);
  }
  bool ok = ::fchmod(fd, mode) == 0;
  ok = WriteAndClose(fd, data, size) && ok;
  if (ok) ok = ::rename(temp, path) == 0;
  if (!ok) ::unlink(temp);
  return ok;
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SystemClose(int fd) { return ::close(fd); }

}  // namespace

SaveSystemCalls& save_system_calls() {
  static SaveSystemCalls calls{SystemWrite, SystemClose};
  return calls;
}

bool WriteWholeFile(const char* name, const void* data, std::size_t size) {
  if (name == nullptr || name[0] == '\0') return false;
  PathBuffer path;
  if (!FollowLinks(name, path)) return false;
  struct stat st {};
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) return false;
    return ReplaceRegularFile(path, nullptr, data, size);
  }
  if (!S_ISREG(st.st_mode)) return WriteInPlace(path, data, size);
  // A file that may not be written is not replaced either.
  if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return false;
  return ReplaceRegularFile(path, &st, data, size);
}

}  // namespace picture_files
