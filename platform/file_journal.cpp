// The journal of the program's file operations, and the files it serves:
// every read of a file keeps the bytes it read (each content once), and a
// served file is an unnamed file of the size the first run found, whose
// reads are answered with those bytes.
#include "platform/file_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/dos_file_names.h"

namespace pc {

namespace {

// Not owned: it must stay alive while it is installed.
FileJournal* journal = nullptr;

// A refused name gives -1 like a file that cannot be opened, without asking the host to open
// anything.
int open_on_host(const char* name) {
  const std::optional<std::string> host = host_file_name(name);
  return host ? ::open(host->c_str(), O_RDONLY | O_CLOEXEC) : -1;
}

// An unnamed file of `size` bytes, none of them stored: what a served
// file is to the host; -1 if the host has none to give.
int unnamed_file(std::int64_t size) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  const int fd = ::memfd_create("paint13-served", MFD_CLOEXEC);
#else
  std::FILE* temporary = std::tmpfile();
  // fclose closes the FILE's own descriptor, so a duplicate is what keeps the temporary file
  // usable.
  const int fd = temporary != nullptr ? ::dup(::fileno(temporary)) : -1;
  if (temporary != nullptr) std::fclose(temporary);
#endif
  if (fd < 0) return -1;
  // Growing an empty file leaves a hole: it has the full size for fstat but reads as zeros, so the
  // real bytes must come from read_at.
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

[[noreturn]] void journal_fault(const char* what) { throw ReplayDiverged{what}; }

}  // namespace

// Takes the next operation in order and checks its kind alone; names, offsets and counts are not
// kept, so they cannot be compared. The reference points into operations_, to which serving adds
// nothing.
const FileOperation& FileJournal::next(FileOperation::Kind kind) {
  if (served_ >= operations_.size()) journal_fault("more operations");
  const FileOperation& op = operations_[served_++];
  if (op.kind != kind) journal_fault("another operation");
  return op;
}

// Gives the index of `bytes`, adding them only when they are new: starting empty, "AB", "CD", "AB"
// give 0, 1, 0 and kept_bytes_ ends at 4.
std::uint32_t FileJournal::keep_content(std::string bytes) {
  const std::size_t hash = std::hash<std::string_view>{}(bytes);
  const auto [first, last] = content_index_.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    // Different contents may share a hash, so the bytes themselves decide.
    if (contents_[it->second] == bytes) return it->second;
  }
  const auto index = static_cast<std::uint32_t>(contents_.size());
  // Counted before the move, which may leave `bytes` empty.
  kept_bytes_ += bytes.size();
  contents_.push_back(std::move(bytes));
  content_index_.emplace(hash, index);
  return index;
}

// The index and the byte count are worked out anew from the contents. mode_ and served_ stay as
// they are, so serve_from_start has to follow for the restored operations to be answered from the
// first.
void FileJournal::restore(std::vector<FileOperation> operations,
                          std::vector<std::string> contents) {
  operations_ = std::move(operations);
  contents_ = std::move(contents);
  content_index_.clear();
  kept_bytes_ = 0;
  for (std::uint32_t i = 0; i < contents_.size(); ++i) {
    content_index_.emplace(std::hash<std::string_view>{}(contents_[i]), i);
    kept_bytes_ += contents_[i].size();
  }
}

int FileJournal::find(const char* path, ffblk* record, int attrib) {
  if (mode_ == Mode::Serve) {
    const FileOperation& op = next(FileOperation::Kind::Find);
    if (op.result == 0 && record != nullptr) {
      const char* given = path;
      for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') given = p + 1;
      }
      std::snprintf(record->ff_name, sizeof record->ff_name, "%s", given);
      record->ff_attrib = FA_ARCH;
      record->ff_fsize = static_cast<std::int32_t>(op.size);
    }
    return op.result;
  }
  // A record of its own, so the size is journaled even when the caller passes null.
  ffblk found{};
  const int result = find_on_host(path, &found, attrib);
  if (result == 0 && record != nullptr) *record = found;
  operations_.push_back({FileOperation::Kind::Find, static_cast<std::int8_t>(result), 0,
                         result == 0 ? found.ff_fsize : 0});
  return result;
}

int FileJournal::open_for_reading(const char* name) {
  if (mode_ == Mode::Serve) {
    const FileOperation& op = next(FileOperation::Kind::Open);
    if (op.result < 0) return -1;
    // This opens but is no regular file, so a caller that checks with fstat meets the same kind of
    // answer as in the first run.
    if (op.result == 0) return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return unnamed_file(op.size);
  }
  const int fd = open_on_host(name);
  FileOperation op{FileOperation::Kind::Open, -1, 0, 0};
  struct stat st {};
  if (fd >= 0) {
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    op.result = regular ? 1 : 0;
    op.size = regular ? static_cast<std::int64_t>(st.st_size) : 0;
  }
  // Failed opens are kept too, or every later answer would be served one place early.
  operations_.push_back(op);
  return fd;
}

// Serving ignores `fd` and `offset`: the order of the reads alone picks the bytes.
long FileJournal::read_at(int fd, void* into, std::size_t count, std::uint64_t offset) {
  if (mode_ == Mode::Serve) {
    const FileOperation& op = next(FileOperation::Kind::Read);
    if (op.result < 0) {
      errno = static_cast<int>(op.size);
      return -1;
    }
    if (op.result == 0) return 0;
    const std::string& bytes = contents_[op.content];
    // A larger `count` just gets the kept bytes, but a smaller one would overrun `into`: 512 kept
    // bytes met by a count of 128 stop the replay.
    if (bytes.size() > count) journal_fault("a longer read");
    std::memcpy(into, bytes.data(), bytes.size());
    return static_cast<long>(bytes.size());
  }
  const ssize_t got = ::pread(fd, into, count, static_cast<off_t>(offset));
  FileOperation op{FileOperation::Kind::Read, 0, 0, 0};
  if (got < 0) {
    op.result = -1;
    op.size = errno;
  } else if (got > 0) {
    op.result = 1;
    op.content =
        keep_content(std::string(static_cast<const char*>(into), static_cast<std::size_t>(got)));
  }
  // push_back may allocate and so change errno, which the caller reads after a -1.
  const int saved_errno = errno;
  operations_.push_back(op);
  errno = saved_errno;
  return got;
}

bool FileJournal::write_file(const std::function<bool()>& write) {
  if (mode_ == Mode::Serve) return next(FileOperation::Kind::Write).result != 0;
  const bool written = write();
  operations_.push_back(
      {FileOperation::Kind::Write, static_cast<std::int8_t>(written ? 1 : 0), 0, 0});
  return written;
}

void set_file_journal(FileJournal* j) { journal = j; }

long read_at(int fd, void* into, std::size_t count, std::uint64_t offset) {
  if (journal != nullptr) return journal->read_at(fd, into, count, offset);
  return ::pread(fd, into, count, static_cast<off_t>(offset));
}

int open_for_reading(const char* name) {
  return journal != nullptr ? journal->open_for_reading(name) : open_on_host(name);
}

bool write_file(const std::function<bool()>& write) {
  return journal != nullptr ? journal->write_file(write) : write();
}

// The journal's own find calls find_on_host, not this function, which would lead straight back to
// the journal.
int find_file(const char* path, ffblk* record, int attrib) {
  return journal != nullptr ? journal->find(path, record, attrib)
                            : find_on_host(path, record, attrib);
}

}  // namespace pc
