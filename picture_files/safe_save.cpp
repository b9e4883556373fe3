#include "picture_files/safe_save.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/dos_file_names.h"
#include "platform/file_journal.h"

namespace picture_files {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// Bytes of the target's name that go into the temporary file's name.
constexpr std::size_t kMaxTempStem = 64;
// How long a pipe or a device may take no byte before the save gives up.
constexpr int kStallMs = 2000;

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

// Ignores the signals that a failed write can raise, for as long as it
// lives: past a file-size limit the write then fails with EFBIG instead of
// the program ending with SIGXFSZ, and to a pipe whose reader has gone
// with EPIPE instead of SIGPIPE.
class WriteSignalsIgnored {
 public:
  WriteSignalsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &ignore, &old_[i]);
  }
  ~WriteSignalsIgnored() {
    for (std::size_t i = 0; i < kCount; ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
  }
  WriteSignalsIgnored(const WriteSignalsIgnored&) = delete;
  WriteSignalsIgnored& operator=(const WriteSignalsIgnored&) = delete;

 private:
  static constexpr std::size_t kCount = 2;
  static constexpr int kSignals[kCount] = {SIGXFSZ, SIGPIPE};
  struct sigaction old_[kCount] {};
};

// Writes every byte. A descriptor opened without waiting (a pipe, a
// device) that is full is waited on until it takes bytes again, for at
// most kStallMs at a time.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* next = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = save_system_calls().write(fd, next, size);
    if (n > 0) {
      next += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready {};
      ready.fd = fd;
      ready.events = POLLOUT;
      const int polled = ::poll(&ready, 1, kStallMs);
      if (polled > 0 || (polled < 0 && errno == EINTR)) continue;
      return false;
    }
    return false;
  }
  return true;
}

// Writes and closes `fd`; the file is closed on every path.
bool WriteAndClose(int fd, const void* data, std::size_t size) {
  const bool written = WriteAll(fd, data, size);
  const bool closed = save_system_calls().close(fd) == 0;
  return written && closed;
}

// Flushes the folder that holds `path` to the disk, so that a rename in
// it is kept. A folder that cannot be flushed (some file systems refuse)
// has taken the rename all the same, so a failure here is no failed save.
void SyncFolder(const char* path) {
  PathBuffer folder;
  const std::size_t length = FolderLength(path);
  if (length == 0) {
    std::memcpy(folder, ".", 2);
  } else {
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  static_cast<void>(save_system_calls().fsync(fd));
  ::close(fd);
}

bool ReplaceRegularFile(const char* path, const struct stat* old, const void* data,
                        std::size_t size);

// A device or a pipe, written where it is. Opening it never waits: a pipe
// that no one reads fails at once (ENXIO) instead of waiting for a reader.
bool WriteInPlace(const char* path, const void* data, std::size_t size) {
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Replaced by a regular file since it was looked at: that is saved
    // as any regular file is.
    save_system_calls().close(fd);
    return ReplaceRegularFile(path, &st, data, size);
  }
  return WriteAndClose(fd, data, size);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The length of the stem of the temporary file's name: at most
// kMaxTempStem bytes of `name`, not ending inside a UTF-8 character.
int TempStemLength(const char* name) {
  std::size_t n = ::strnlen(name, kMaxTempStem + 1);
  if (n > kMaxTempStem) {
    n = kMaxTempStem;
    while (n > 0 && (static_cast<std::uint8_t>(name[n]) & 0xC0) == 0x80) --n;
  }
  return static_cast<int>(n);
}

bool ReplaceRegularFile(const char* path, const struct stat* old, const void* data,
                        std::size_t size) {
  // The temporary file: ".<name>.XXXXXX" in the target's folder, hidden
  // from the file search while it exists; a long name is shortened so
  // that the temporary name stays within the limit of a name.
  PathBuffer temp;
  const std::size_t folder = FolderLength(path);
  const int n = std::snprintf(temp, sizeof temp, "%.*s.%.*s.XXXXXX", static_cast<int>(folder), path,
                              TempStemLength(path + folder), path + folder);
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
  const SaveSystemCalls& calls = save_system_calls();
  bool ok = ::fchmod(fd, mode) == 0;
  ok = WriteAll(fd, data, size) && ok;
  // On the disk before it takes the old file's place: a power loss then
  // leaves either the old file or the whole new one.
  ok = ok && calls.fsync(fd) == 0;
  ok = calls.close(fd) == 0 && ok;
  ok = ok && calls.rename(temp, path) == 0;
  if (!ok) {
    ::unlink(temp);
    return false;
  }
  SyncFolder(path);
  return true;
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int SystemFsync(int fd) { return ::fsync(fd); }
int SystemClose(int fd) { return ::close(fd); }
int SystemRename(const char* from, const char* to) { return std::rename(from, to); }

}  // namespace

SaveSystemCalls& save_system_calls() {
  static SaveSystemCalls calls{SystemWrite, SystemFsync, SystemClose, SystemRename};
  return calls;
}

namespace {

bool WriteWholeFileOnHost(const char* name, const void* data, std::size_t size) {
  if (name == nullptr) return false;
  const std::optional<std::string> host = pc::host_file_name(name);
  if (!host || host->empty()) return false;
  PathBuffer path;
  if (!FollowLinks(host->c_str(), path)) return false;
  const WriteSignalsIgnored quiet;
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

}  // namespace

bool WriteWholeFile(const char* name, const void* data, std::size_t size) {
  return pc::write_whole_file(name, WriteWholeFileOnHost, data, size);
}

}  // namespace picture_files
