// The temporary files of a save: made unnamed or under the save's pattern,
// locked while the save runs, named once complete, and the leftovers of
// dead saves found and removed (temporary_file.h).
#include "picture_files/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "picture_files/safe_save.h"

namespace picture_files {

namespace {

// Bytes of the target's name that go into the temporary file's name.
constexpr std::size_t kMaxTempStem = 64;
// What follows the stem: the program's mark, then the random letters.
constexpr char kMark[] = ".paint13-";
constexpr std::size_t kRandomLetters = 6;
// Fresh names tried before a save gives up.
constexpr int kNameAttempts = 100;
// The system's access list handed down to files made in a folder.
constexpr char kDefaultAcl[] = "system.posix_acl_default";

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Length of the folder part of `path`, up to and including its last '/';
// 0 when the name has none.
std::size_t FolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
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

// The folder of `target` ("." when it names none) and the start of its
// temporary files' paths: the folder part of `target`, then
// ".NAME.paint13-". False when a path would be too long.
bool Layout(const char* target, char (&folder)[PATH_MAX], char (&prefix)[PATH_MAX]) {
  const std::size_t length = FolderLength(target);
  const int f =
      length == 0 ? std::snprintf(folder, sizeof folder, ".")
                  : std::snprintf(folder, sizeof folder, "%.*s", static_cast<int>(length), target);
  const int p = std::snprintf(prefix, sizeof prefix, "%.*s.%.*s%s", static_cast<int>(length),
                              target, TempStemLength(target + length), target + length, kMark);
  return f > 0 && static_cast<std::size_t>(f) < sizeof folder && p > 0 &&
         static_cast<std::size_t>(p) + kRandomLetters < sizeof prefix;
}

// Whether `entry`, a name in a folder, is `prefix` (a file name's start)
// followed by exactly kRandomLetters letters or digits.
bool MatchesPattern(const char* entry, const char* prefix, std::size_t prefix_length) {
  if (std::strncmp(entry, prefix, prefix_length) != 0) return false;
  const char* rest = entry + prefix_length;
  if (std::strlen(rest) != kRandomLetters) return false;
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    const char c = rest[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

// Random letters in `out` (kRandomLetters of them, no terminator): from
// the system's random source, or else from the clock and the process.
void RandomLetters(char* out) {
  std::uint8_t bytes[kRandomLetters] = {};
  if (::getentropy(bytes, sizeof bytes) != 0) {
    static std::uint64_t counter = 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mix =
        static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
        (static_cast<std::uint64_t>(::getpid()) << 40) ^ (++counter * 0x9E3779B97F4A7C15u);
    for (std::uint8_t& byte : bytes) {
      mix = mix * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<std::uint8_t>(mix >> 56);
    }
  }
  for (std::size_t i = 0; i < kRandomLetters; ++i)
    out[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

// `prefix` with fresh random letters, in `path`.
void FreshName(const char* prefix, char (&path)[PATH_MAX]) {
  const std::size_t n = std::strlen(prefix);
  std::memcpy(path, prefix, n);
  RandomLetters(path + n);
  path[n + kRandomLetters] = '\0';
}

// Whether the descriptor and the name are the same file.
bool SameFile(int fd, const char* path) {
  struct stat by_fd {};
  struct stat by_name {};
  return ::fstat(fd, &by_fd) == 0 && ::lstat(path, &by_name) == 0 &&
         by_fd.st_dev == by_name.st_dev && by_fd.st_ino == by_name.st_ino;
}

// Takes the lock that marks a file as a running save's. False only when
// another holds it; a file system without locks leaves the file unlocked.
bool Lock(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK; }

// The mode to create an unnamed new file with, so that it gets what opening
// its name with O_CREAT and 0666 would give it; false when that cannot be
// told. A folder's default access list replaces the umask and is masked
// by the mode asked for, so 0666 is asked for; without one the umask is
// taken off here, as not every kernel takes it off an unnamed file.
bool UnnamedNewFileMode(const char* folder, mode_t& mode) {
  const ssize_t n = save_system_calls().getxattr(folder, kDefaultAcl, nullptr, 0);
  if (n > 0) {
    mode = 0666;
    return true;
  }
  if (n < 0 && errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) {
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  mode = 0666 & ~mask;
  return true;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) save_system_calls().close(fd_);
  if (named_) save_system_calls().unlink(path_);
}

bool TemporaryFile::open(const char* target, Kind kind, bool unnamed) {
  if (!Layout(target, folder_, prefix_)) {
    errno = ENAMETOOLONG;
    return false;
  }
  const mode_t named_mode = kind == Kind::kNewFile ? 0666 : 0600;
  mode_t unnamed_mode = 0600;
  if (unnamed && kind == Kind::kNewFile && !UnnamedNewFileMode(folder_, unnamed_mode)) {
    unnamed = false;
  }
  if (unnamed) {
    const int fd = save_system_calls().open(folder_, O_TMPFILE | O_RDWR | O_CLOEXEC, unnamed_mode);
    if (fd >= 0) {
      // Locked before it has a name: no other save can take it for a
      // leftover.
      static_cast<void>(Lock(fd));
      fd_ = fd;
      return true;
    }
    // A kernel or a file system without unnamed files says so in one of
    // these; anything else (no room, no permission) is a failed save.
    if (errno != EOPNOTSUPP && errno != ENOTSUP && errno != EISDIR && errno != EINVAL) return false;
  }
  return open_named(named_mode);
}

bool TemporaryFile::open_named(mode_t mode) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FreshName(prefix_, path_);
    const int fd =
        save_system_calls().open(path_, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Between the open and the lock another save may have taken the new
    // file for a leftover; it then holds the lock or has removed the
    // name, and this save starts over with another name.
    if (!Lock(fd) || !SameFile(fd, path_)) {
      save_system_calls().close(fd);
      continue;
    }
    fd_ = fd;
    named_ = true;
    return true;
  }
  errno = EEXIST;
  return false;
}

namespace {

// Whether a failed link says that the system names no unnamed file here
// at all (no link through /proc, no hard links).
bool CannotLink(int error) {
  return error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP ||
         error == ENOSYS || error == EMLINK;
}

}  // namespace

bool TemporaryFile::link(const char* to) const {
  const SaveSystemCalls& calls = save_system_calls();
  if (named_) return calls.linkat(AT_FDCWD, path_, AT_FDCWD, to, 0) == 0;
  // Linking the descriptor itself needs a capability; without it the
  // link goes through the descriptor's name in /proc.
  if (calls.linkat(fd_, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  char through_proc[64];
  std::snprintf(through_proc, sizeof through_proc, "/proc/self/fd/%d", fd_);
  return calls.linkat(AT_FDCWD, through_proc, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0;
}

bool TemporaryFile::give_name(bool& cannot_name) {
  cannot_name = false;
  if (named_) return true;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    FreshName(prefix_, path_);
    if (link(path_)) {
      named_ = true;
      return true;
    }
    if (errno == EEXIST) continue;
    cannot_name = CannotLink(errno);
    path_[0] = '\0';
    return false;
  }
  path_[0] = '\0';
  return false;
}

bool TemporaryFile::link_as(const char* path, bool& cannot_name) {
  cannot_name = false;
  if (link(path)) return true;
  cannot_name = !named_ && CannotLink(errno);
  return false;
}

bool TemporaryFile::close() {
  if (fd_ < 0) return true;
  const int closed = save_system_calls().close(fd_);
  fd_ = -1;
  return closed == 0;
}

bool TemporaryFile::remove_name() {
  if (!named_) return true;
  named_ = false;
  return save_system_calls().unlink(path_) == 0;
}

void RemoveLeftovers(const char* target) {
  char folder[PATH_MAX];
  char prefix[PATH_MAX];
  if (!Layout(target, folder, prefix)) return;
  const std::size_t folder_length = FolderLength(target);
  const char* name_prefix = prefix + folder_length;
  const std::size_t name_prefix_length = std::strlen(name_prefix);
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return;
  const uid_t user = ::geteuid();
  while (const struct dirent* entry = ::readdir(dir)) {
    if (!MatchesPattern(entry->d_name, name_prefix, name_prefix_length)) continue;
    char path[PATH_MAX];
    const int n = std::snprintf(path, sizeof path, "%.*s%s", static_cast<int>(folder_length),
                                target, entry->d_name);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) continue;
    struct stat st {};
    if (::lstat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != user) continue;
    int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // Still the file looked at, and no running save's.
    if (::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
        S_ISREG(opened.st_mode) && Lock(fd)) {
      static_cast<void>(save_system_calls().unlink(path));
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace picture_files
