// WriteFile and WriteWholeFile (safe_save.h): the way to the file through DOS names and
// symbolic links; a regular file replaced by a temporary file that took
// its identity, or else written in place behind a copy of its old bytes;
// devices and pipes written where they are; and the system's own calls of
// the seam.
#include "picture_files/safe_save.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#if defined(PAINT13_HAVE_XATTR)
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "picture_files/file_identity.h"
#include "picture_files/temporary_file.h"
#include "platform/dos_file_names.h"
#include "platform/file_journal.h"

namespace picture_files {

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;
// How long a pipe or a device may take no byte before the save gives up.
constexpr int kStallMs = 2000;
// The piece in which a file's bytes are copied.
constexpr std::size_t kCopyChunk = 64 * 1024;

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

// Hands each piece of a file's content on to the descriptor as it comes.
class DescriptorSink final : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  bool Put(const std::uint8_t* data, std::size_t size) override {
    return WriteAll(fd_, data, size);
  }

 private:
  int fd_;
};

// Writes the whole content to `fd`.
bool WriteContent(int fd, const FileContent& content) {
  DescriptorSink sink(fd);
  return content(sink);
}

// Writes and closes `fd`; the file is closed on every path.
bool WriteAndClose(int fd, const FileContent& content) {
  const bool written = WriteContent(fd, content);
  const bool closed = save_system_calls().close(fd) == 0;
  return written && closed;
}

// Copies the whole of the regular file `from` into `to`, both from their
// start.
bool CopyBytes(int from, int to) {
  if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return false;
  const std::unique_ptr<std::uint8_t[]> chunk(new (std::nothrow) std::uint8_t[kCopyChunk]);
  if (!chunk) return false;
  for (;;) {
    const ssize_t n = save_system_calls().read(from, chunk.get(), kCopyChunk);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, chunk.get(), static_cast<std::size_t>(n))) return false;
  }
}

// Flushes the folder that holds `path` to the disk, so that a rename or a
// new name in it is kept. A folder that cannot be flushed (some file
// systems refuse) has taken the change all the same, so a failure here is
// no failed save.
void SyncFolder(const char* path) {
  PathBuffer folder;
  const std::size_t length = FolderLength(path);
  if (length == 0) {
    std::memcpy(folder, ".", 2);
  } else {
    std::memcpy(folder, path, length);
    folder[length] = '\0';
  }
  const int fd = save_system_calls().open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  static_cast<void>(save_system_calls().fsync(fd));
  ::close(fd);
}

// How a save through a temporary file and a rename ended.
enum class Renamed {
  kSaved,
  kFailed,
  // The temporary file could not be made exactly like the old one.
  kNotLikeTheOld,
  // The system names no unnamed file here: the save may be made again
  // with a named temporary file.
  kCannotName,
};

// The bytes into a temporary file, which takes `old`'s identity (none for
// a new file), is flushed, named and renamed over `path`.
Renamed SaveByRename(const char* path, const FileIdentity* old, const FileContent& content,
                     bool unnamed) {
  const SaveSystemCalls& calls = save_system_calls();
  TemporaryFile temp;
  const auto kind = old != nullptr ? TemporaryFile::Kind::kPrivate : TemporaryFile::Kind::kNewFile;
  if (!temp.open(path, kind, unnamed)) return Renamed::kFailed;
  if (!WriteContent(temp.fd(), content)) return Renamed::kFailed;
  // After the bytes: writing a file clears its set-user-ID bit and file
  // capabilities.
  if (old != nullptr && !GiveIdentity(temp.fd(), *old)) return Renamed::kNotLikeTheOld;
  // On the disk before it takes the old file's place: a power loss then
  // leaves either the old file or the whole new one.
  if (calls.fsync(temp.fd()) != 0) return Renamed::kFailed;
  bool cannot_name = false;
  if (!temp.give_name(cannot_name)) return cannot_name ? Renamed::kCannotName : Renamed::kFailed;
  if (!temp.close()) return Renamed::kFailed;
  if (calls.rename(temp.path(), path) != 0) return Renamed::kFailed;
  temp.keep();
  SyncFolder(path);
  return Renamed::kSaved;
}

// The copy of a file's old bytes beside it, flushed and named (so that it
// outlasts a crash), in `backup`.
bool MakeBackup(const char* path, int fd, TemporaryFile& backup) {
  for (const bool unnamed : {true, false}) {
    if (!backup.open(path, TemporaryFile::Kind::kPrivate, unnamed)) return false;
    if (!CopyBytes(fd, backup.fd()) || save_system_calls().fsync(backup.fd()) != 0) return false;
    bool cannot_name = false;
    if (backup.give_name(cannot_name)) {
      SyncFolder(path);
      return true;
    }
    if (!cannot_name) return false;
    backup.close();
  }
  return false;
}

// Puts the old bytes back into `fd` from the backup. When that fails too,
// the backup keeps its name: it then holds the only whole copy of them.
void Restore(int fd, TemporaryFile& backup) {
  const bool restored = ::lseek(fd, 0, SEEK_SET) == 0 &&
                        save_system_calls().ftruncate(fd, 0) == 0 && CopyBytes(backup.fd(), fd) &&
                        save_system_calls().fsync(fd) == 0;
  if (!restored) backup.keep();
}

// Opens the regular file `path` for reading and writing, when it is still
// the file `st` was taken of.
int OpenSameFile(const char* path, const struct stat& st) {
  const int fd =
      save_system_calls().open(path, O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct stat now {};
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino) {
    save_system_calls().close(fd);
    return -1;
  }
  return fd;
}

// The file stays the one it was (its names, owner, group, mode,
// attributes) and takes the new bytes: a flushed copy of its old bytes
// goes beside it first, and any failure after that puts them back.
bool SaveInPlace(const char* path, const struct stat& st, const FileContent& content) {
  const SaveSystemCalls& calls = save_system_calls();
  const int fd = OpenSameFile(path, st);
  if (fd < 0) return false;
  TemporaryFile backup;
  if (!MakeBackup(path, fd, backup)) {
    calls.close(fd);
    return false;
  }
  const bool written = ::lseek(fd, 0, SEEK_SET) == 0 && calls.ftruncate(fd, 0) == 0 &&
                       WriteContent(fd, content) && calls.fsync(fd) == 0;
  if (!written) {
    Restore(fd, backup);
    calls.close(fd);
    return false;
  }
  if (calls.close(fd) != 0) {
    // The bytes may not all have arrived: the old ones go back.
    const int again = OpenSameFile(path, st);
    if (again < 0) {
      backup.keep();
      return false;
    }
    Restore(again, backup);
    calls.close(again);
    return false;
  }
  // A copy that cannot be removed is left for the next save to remove.
  static_cast<void>(backup.remove_name());
  return true;
}

bool SaveNewFile(const char* path, const FileContent& content) {
  Renamed result = SaveByRename(path, nullptr, content, true);
  if (result == Renamed::kCannotName) result = SaveByRename(path, nullptr, content, false);
  return result == Renamed::kSaved;
}

bool ReplaceRegularFile(const char* path, const struct stat& st, const FileContent& content) {
  // A file with other names keeps them only when written in place; so
  // does one whose identity a new file could not take.
  FileIdentity old;
  if (st.st_nlink > 1 || !ReadIdentity(path, st, old) || !MayGiveOwner(old)) {
    return SaveInPlace(path, st, content);
  }
  Renamed result = SaveByRename(path, &old, content, true);
  if (result == Renamed::kCannotName) result = SaveByRename(path, &old, content, false);
  if (result == Renamed::kNotLikeTheOld) return SaveInPlace(path, st, content);
  return result == Renamed::kSaved;
}

// A device or a pipe, written where it is. Opening it never waits: a pipe
// that no one reads fails at once (ENXIO) instead of waiting for a reader.
bool WriteDevice(const char* path, const FileContent& content) {
  const int fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Replaced by a regular file since it was looked at: that is saved
    // as any regular file is.
    save_system_calls().close(fd);
    RemoveLeftovers(path);
    return ReplaceRegularFile(path, st, content);
  }
  return WriteAndClose(fd, content);
}

}  // namespace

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
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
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

namespace system_call {
#if !defined(PAINT13_HAVE_XATTR)
namespace {
int NoAttributes() {
  errno = ENOTSUP;
  return -1;
}
}  // namespace
#endif
ssize_t write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int fsync(int fd) { return ::fsync(fd); }
int close(int fd) { return ::close(fd); }
int rename(const char* from, const char* to) { return std::rename(from, to); }
int open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  return ::linkat(from_folder, from, to_folder, to, flags);
}
int unlink(const char* path) { return ::unlink(path); }
int ftruncate(int fd, off_t size) { return ::ftruncate(fd, size); }
int fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
#if defined(PAINT13_HAVE_XATTR)
ssize_t listxattr(const char* path, char* names, std::size_t size) {
  return ::llistxattr(path, names, size);
}
ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size) {
  return ::lgetxattr(path, name, value, size);
}
ssize_t flistxattr(int fd, char* names, std::size_t size) { return ::flistxattr(fd, names, size); }
ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size) {
  return ::fgetxattr(fd, name, value, size);
}
int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags) {
  return ::fsetxattr(fd, name, value, size, flags);
}
int fremovexattr(int fd, const char* name) { return ::fremovexattr(fd, name); }
#else
// A C library without the calls answers as a file system that keeps no
// attributes.
ssize_t listxattr(const char*, char*, std::size_t) { return NoAttributes(); }
ssize_t getxattr(const char*, const char*, void*, std::size_t) { return NoAttributes(); }
ssize_t flistxattr(int, char*, std::size_t) { return NoAttributes(); }
ssize_t fgetxattr(int, const char*, void*, std::size_t) { return NoAttributes(); }
int fsetxattr(int, const char*, const void*, std::size_t, int) { return NoAttributes(); }
int fremovexattr(int, const char*) { return NoAttributes(); }
#endif
}  // namespace system_call

SaveSystemCalls& save_system_calls() {
  static SaveSystemCalls calls;
  return calls;
}

namespace {

// The bytes as a content of one piece.
FileContent WholeBytes(const void* data, std::size_t size) {
  return [data, size](ByteSink& sink) {
    return size == 0 || sink.Put(static_cast<const std::uint8_t*>(data), size);
  };
}

bool WriteHostFile(const char* host_path, const FileContent& content) {
  if (host_path == nullptr || host_path[0] == '\0') return false;
  PathBuffer path;
  if (!FollowLinks(host_path, path)) return false;
  const WriteSignalsIgnored quiet;
  struct stat st {};
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) return false;
    RemoveLeftovers(path);
    return SaveNewFile(path, content);
  }
  if (!S_ISREG(st.st_mode)) return WriteDevice(path, content);
  // A file that may not be written is not replaced either.
  if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return false;
  RemoveLeftovers(path);
  return ReplaceRegularFile(path, st, content);
}

}  // namespace

// The program's saves, through its file journal: a save run again when a
// session is replayed answers as it did and writes nothing.
bool WriteFile(const char* name, const FileContent& content) {
  return pc::write_file([name, &content] {
    if (name == nullptr) return false;
    const std::optional<std::string> host = pc::host_file_name(name);
    if (!host || host->empty()) return false;
    return WriteHostFile(host->c_str(), content);
  });
}

bool WriteWholeFile(const char* name, const void* data, std::size_t size) {
  return WriteFile(name, WholeBytes(data, size));
}

bool WriteWholeHostFile(const char* host_path, const void* data, std::size_t size) {
  return WriteHostFile(host_path, WholeBytes(data, size));
}

}  // namespace picture_files
