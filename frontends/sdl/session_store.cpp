/*
 * Keeps one log file per window and tells a live session from an abandoned one by flock: a file
 * whose lock can be had belongs to no running window. SessionStore::open() looks for the newest
 * such file before it makes its own, so its own is never a candidate, and holds locks on both
 * through their open descriptors. The log then writes through the own descriptor, while
 * take_left() or leave_left() gives up the other one.
 */
#include "frontends/sdl/session_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "frontends/common/version.h"

namespace pc::window {

namespace {

constexpr std::string_view kPrefix = "session-";
constexpr std::string_view kSuffix = ".p13s";

// Makes `path` and the folders above it that are missing, each for the
// user alone.
bool make_folders(const std::string& path) {
  // The search starts at 1 to skip the root's slash: "/a/b" makes "/a", then "/a/b", where npos
  // takes the whole path and ends the loop.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir gives for a plain file or a link, so the last part is checked; lstat
  // does not follow a link.
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty result means no folder can be named, which open() reports as its error; relative values
// are passed over.
std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/paint13";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return "";
  return std::string(home) + "/.local/state/paint13";
}

bool is_session_name(std::string_view name) {
  // Strictly longer than both parts together (8 + 5), so a bare "session-.p13s" is refused.
  return name.size() > kPrefix.size() + kSuffix.size() && name.starts_with(kPrefix) &&
         name.ends_with(kSuffix);
}

}  // namespace

bool SessionStore::open(std::string& error) {
  folder_ = state_folder();
  if (folder_.empty()) {
    error = "neither XDG_STATE_HOME nor HOME names a folder";
    return false;
  }
  if (!make_folders(folder_)) {
    error = "cannot make " + folder_ + ": " + std::strerror(errno);
    return false;
  }
  // The newest session that no running window holds.
  if (DIR* dir = ::opendir(folder_.c_str()); dir != nullptr) {
    std::time_t newest = 0;
    while (const dirent* e = ::readdir(dir)) {
      if (!is_session_name(e->d_name)) continue;
      const std::string path = folder_ + "/" + e->d_name;
      const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st {};
      // LOCK_NB fails at once on a file another window holds, instead of waiting for that window
      // to end.
      const bool free =
          ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
      // With times 100, 250 and 180 the second replaces the first, whose descriptor is closed and
      // so unlocked, and the third is closed.
      if (free && (!left_ || st.st_mtime >= newest)) {
        // Held while it is offered here, so that no other window offers it.
        newest = st.st_mtime;
        left_ = path;
        if (left_fd_ >= 0) ::close(left_fd_);
        left_fd_ = fd;
      } else {
        ::close(fd);
      }
    }
    ::closedir(dir);
  }
  char name[96];
  std::snprintf(name, sizeof name, "%.*s%lld-%ld%.*s", static_cast<int>(kPrefix.size()),
                kPrefix.data(), static_cast<long long>(std::time(nullptr)),
                static_cast<long>(::getpid()), static_cast<int>(kSuffix.size()), kSuffix.data());
  own_ = folder_ + "/" + name;
  own_fd_ = ::open(own_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (own_fd_ < 0 || ::flock(own_fd_, LOCK_EX | LOCK_NB) != 0) {
    error = "cannot make " + own_ + ": " + std::strerror(errno);
    if (own_fd_ >= 0) ::close(own_fd_);
    own_fd_ = -1;
    return false;
  }
  const int fd = own_fd_;
  const auto write = [fd](std::string_view bytes) {
    std::size_t done = 0;
    // write may take only part of the bytes, so the rest is offered again.
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  // A step is on the disk once it has ended, at most a second later: a
  // flush at every step would keep the program waiting on the disk.
  const auto rested = [this, fd] {
    const auto now = std::chrono::steady_clock::now();
    if (now - flushed_ < std::chrono::seconds(1)) return;
    ::fdatasync(fd);
    flushed_ = now;
  };
  // Set last, so log() stays null unless the file was made and locked.
  log_.emplace(write, frontends::kVersion, rested);
  return true;
}

SessionStore::~SessionStore() {
  if (own_fd_ >= 0) ::close(own_fd_);
  leave_left();
}

void SessionStore::leave_left() {
  left_.reset();
  if (left_fd_ >= 0) ::close(left_fd_);
  left_fd_ = -1;
}

std::optional<ReadSession> SessionStore::take_left() {
  if (!left_) return std::nullopt;
  const std::string path = *left_;
  const int fd = left_fd_;
  left_.reset();
  left_fd_ = -1;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::optional<ReadSession> read = frontends::read_session_log(bytes, frontends::kVersion);
  // Only a session that could be read loses its file; an unreadable one stays in the folder.
  if (read) ::unlink(path.c_str());
  return read;
}

void SessionStore::remove_own() {
  if (own_.empty()) return;
  ::unlink(own_.c_str());
  // Clearing the name makes a second call do nothing; the descriptor stays open until the
  // destructor, so the log can still write.
  own_.clear();
}

}  // namespace pc::window
