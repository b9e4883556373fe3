// The window's session folder and the files written into it.
#include "frontends/sdl/session_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace pc::window {

namespace {

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  bool remove_at_exit = false;
};

std::optional<Folder>& made() {
  static std::optional<Folder> folder;
  return folder;
}

// Removes the temporary folder of this run and what it holds.
void remove_temporary_folder() {
  const std::optional<Folder>& folder = made();
  if (!folder || !folder->remove_at_exit) return;
  std::error_code ignored;
  fs::remove_all(folder->path, ignored);
}

// True when `path` is a folder of this user's alone: not a symbolic link,
// owned by the user, with no access for anyone else.
bool private_folder(const fs::path& path, std::string& why) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    why = path.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    why = path.string() + " is not a folder";
    return false;
  }
  if (st.st_uid != ::geteuid()) {
    why = path.string() + " belongs to another user";
    return false;
  }
  if ((st.st_mode & 077) != 0) {
    why = path.string() + " is open to other users";
    return false;
  }
  return true;
}

// $XDG_RUNTIME_DIR/paint13, made when missing; nothing when the variable
// names no absolute folder or the folder is not private.
std::optional<fs::path> runtime_folder(std::string& why) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] != '/') {
    why = "XDG_RUNTIME_DIR is not set";
    return std::nullopt;
  }
  const fs::path path = fs::path(runtime) / "paint13";
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    why = path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  if (!private_folder(path, why)) return std::nullopt;
  return path;
}

// A new folder of the temporary folder ($TMPDIR, else /tmp), mode 0700.
std::optional<fs::path> temporary_folder(std::string& why) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string pattern = (tmpdir != nullptr && tmpdir[0] == '/') ? tmpdir : "/tmp";
  pattern += "/paint13-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    why = pattern + ": " + std::strerror(errno);
    return std::nullopt;
  }
  return fs::path(pattern);
}

std::string file_name_from(const std::string& wanted) {
  std::string name;
  for (const char c : wanted) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    name.push_back(keep ? c : '_');
  }
  // Not hidden, which the editor's Load would not find.
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  if (name.size() > 64) name.erase(0, name.size() - 64);
  return name.empty() || name == ".bmp" ? "picture.bmp" : name;
}

}  // namespace

std::optional<fs::path> session_folder(std::string& why) {
  std::optional<Folder>& folder = made();
  if (folder) {
    if (!private_folder(folder->path, why)) return std::nullopt;
    return folder->path;
  }
  std::string runtime_why;
  if (const auto runtime = runtime_folder(runtime_why)) {
    folder = Folder{*runtime, false};
    return folder->path;
  }
  const auto temporary = temporary_folder(why);
  if (!temporary) {
    why = runtime_why + ", and no temporary folder could be made (" + why + ")";
    return std::nullopt;
  }
  folder = Folder{*temporary, true};
  std::atexit(remove_temporary_folder);
  return folder->path;
}

std::optional<fs::path> write_session_file(const std::string& wanted, const std::uint8_t* data,
                                           std::size_t size, std::string& why) {
  const auto folder = session_folder(why);
  if (!folder) return std::nullopt;
  const fs::path path = *folder / file_name_from(wanted);
  // The folder is the user's alone; the old file goes first, so that the
  // new one is made afresh, never through a link.
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = path.string() + ": " + std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      ::unlink(path.c_str());
      return std::nullopt;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) {
    why = path.string() + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace pc::window
