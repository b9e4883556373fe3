// Reading a file's owner, group, mode and extended attributes and giving
// them to another file (file_identity.h), through the save's call seam.
#include "picture_files/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "picture_files/safe_save.h"

namespace picture_files {

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Times a list or a value that grew between asking its size and reading
// it is asked again before the read gives up.
constexpr int kReadAttempts = 5;

// Whether an attribute call failed only because the file system keeps no
// attributes.
bool NoAttributesHere(int error) {
  return error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Reads a list or a value whose size is not known before: `read(buffer,
// size)` as the system's calls are made, first with no buffer for the size.
// False on an error, with errno; `gone` when the value no longer exists.
template <class Read>
bool ReadSized(Read read, std::string& out, bool& gone) {
  gone = false;
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) {
      gone = errno == ENODATA;
      return false;
    }
    out.resize(static_cast<std::size_t>(size));
    if (size == 0) return true;
    const ssize_t n = read(out.data(), out.size());
    if (n >= 0) {
      out.resize(static_cast<std::size_t>(n));
      return true;
    }
    if (errno != ERANGE) {
      gone = errno == ENODATA;
      return false;
    }
  }
  errno = ERANGE;
  return false;
}

// Reads every attribute through `list(names, size)` and `get(name, value,
// size)`.
template <class List, class Get>
bool ReadAttributes(List list, Get get, Attributes& attributes) {
  attributes.clear();
  std::string names;
  bool gone = false;
  if (!ReadSized([&](char* buffer, std::size_t size) { return list(buffer, size); }, names, gone)) {
    return NoAttributesHere(errno);
  }
  for (std::size_t at = 0; at < names.size();) {
    const std::string name(names.c_str() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    const auto read_value = [&](char* buffer, std::size_t size) {
      return get(name.c_str(), buffer, size);
    };
    if (!ReadSized(read_value, value, gone)) {
      if (gone) continue;  // removed since it was listed
      return false;
    }
    attributes.emplace_back(name, std::move(value));
  }
  std::sort(attributes.begin(), attributes.end());
  return true;
}

bool ReadAttributesOf(int fd, Attributes& attributes) {
  const SaveSystemCalls& calls = save_system_calls();
  return ReadAttributes(
      [&](char* names, std::size_t size) { return calls.flistxattr(fd, names, size); },
      [&](const char* name, char* value, std::size_t size) {
        return calls.fgetxattr(fd, name, value, size);
      },
      attributes);
}

const std::string* ValueOf(const Attributes& attributes, const std::string& name) {
  const auto found = std::lower_bound(attributes.begin(), attributes.end(), name,
                                      [](const std::pair<std::string, std::string>& a,
                                         const std::string& n) { return a.first < n; });
  return found != attributes.end() && found->first == name ? &found->second : nullptr;
}

bool SameOwnerAndMode(int fd, const FileIdentity& identity) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_uid == identity.owner && st.st_gid == identity.group &&
         (st.st_mode & 07777) == identity.mode;
}

}  // namespace

bool ReadIdentity(const char* path, const struct stat& st, FileIdentity& identity) {
  identity.owner = st.st_uid;
  identity.group = st.st_gid;
  identity.mode = st.st_mode & 07777;
  const SaveSystemCalls& calls = save_system_calls();
  return ReadAttributes(
      [&](char* names, std::size_t size) { return calls.listxattr(path, names, size); },
      [&](const char* name, char* value, std::size_t size) {
        return calls.getxattr(path, name, value, size);
      },
      identity.attributes);
}

bool MayGiveOwner(const FileIdentity& identity) {
  const uid_t user = ::geteuid();
  return user == 0 || identity.owner == user;
}

bool GiveIdentity(int fd, const FileIdentity& identity) {
  const SaveSystemCalls& calls = save_system_calls();
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_uid != identity.owner || st.st_gid != identity.group) &&
      calls.fchown(fd, identity.owner, identity.group) != 0) {
    return false;
  }
  Attributes has;
  if (!ReadAttributesOf(fd, has)) return false;
  // What the file got and the old one lacks (an access list handed down
  // by the folder), then what differs.
  for (const auto& [name, value] : has) {
    if (ValueOf(identity.attributes, name) == nullptr &&
        calls.fremovexattr(fd, name.c_str()) != 0) {
      return false;
    }
  }
  for (const auto& [name, value] : identity.attributes) {
    const std::string* now = ValueOf(has, name);
    if (now != nullptr && *now == value) continue;
    if (calls.fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  if (::fstat(fd, &st) != 0) return false;
  if ((st.st_mode & 07777) != identity.mode && calls.fchmod(fd, identity.mode) != 0) return false;
  // The system may have done less than asked without a word (a
  // set-group-ID bit dropped, an attribute it keeps otherwise).
  if (!SameOwnerAndMode(fd, identity)) return false;
  return ReadAttributesOf(fd, has) && has == identity.attributes;
}

}  // namespace picture_files
