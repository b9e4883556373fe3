// The program's files as a run of it found them: every file search, every
// file opened for reading (with the bytes it held, each content kept once)
// and every whole-file write (whether it was written), in the order the
// program made them. A run of the program again from its start, on the
// same inputs, is served from the journal: it finds what the first run
// found, reads the bytes the first run read (whatever the files hold now)
// and writes nothing, each write answering as it answered the first time.
//
// With no journal installed the program's files are the host's alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dos_services.h"

namespace pc {

// Thrown when a run served from the journal does what the first run did
// not (another operation, or more of them): it went another way.
struct ReplayDiverged {
  const char* what;
};

struct FileOperation {
  enum class Kind : std::uint8_t { Find, Open, Read, Write };
  // Find: the search's answer, 0 or -1. Open: 1 for a regular file, 0 for
  // a name that opened as something else, -1 for none. Read: 1 when bytes
  // were read (they are `content`), 0 at the end of the file, -1 for an
  // error (`size` is its errno). Write: 1 when every byte was written,
  // else 0.
  Kind kind = Kind::Find;
  std::int8_t result = 0;
  std::uint32_t content = 0;  // Read: index of the bytes among the journal's contents
  std::int64_t size = 0;      // Find, Open: the file's size
};

class FileJournal {
 public:
  enum class Mode : std::uint8_t { Keep, Serve };

  // Keep: the host answers and each answer is added at the end. Serve:
  // the answers come from the journal from its start, one per operation.
  void keep() { mode_ = Mode::Keep; }
  void serve_from_start() {
    mode_ = Mode::Serve;
    served_ = 0;
  }
  Mode mode() const { return mode_; }
  // Operations served since serve_from_start.
  std::size_t served() const { return served_; }

  std::vector<FileOperation>& operations() { return operations_; }
  const std::vector<FileOperation>& operations() const { return operations_; }
  // Bytes of kept contents, all told, and the contents, each once.
  std::size_t kept_bytes() const { return kept_bytes_; }
  const std::vector<std::string>& contents() const { return contents_; }
  // Takes the operations and contents of a journal kept before (a
  // session restored), in place of its own.
  void restore(std::vector<FileOperation> operations, std::vector<std::string> contents);

  // The program's operations (findfirst, opening a file for reading,
  // writing a file whole), as the mode says.
  int find(const char* path, ffblk* record, int attrib);
  int open_for_reading(const char* name);
  long read_at(int fd, void* into, std::size_t count, std::uint64_t offset);
  bool write_file(const std::function<bool()>& write);

 private:
  const FileOperation& next(FileOperation::Kind kind);
  std::uint32_t keep_content(std::string bytes);

  Mode mode_ = Mode::Keep;
  std::size_t served_ = 0;
  std::vector<FileOperation> operations_;
  std::vector<std::string> contents_;
  std::unordered_multimap<std::size_t, std::uint32_t> content_index_;  // by hash
  std::size_t kept_bytes_ = 0;
};

// Installs the journal the program's files go through (null: none).
void set_file_journal(FileJournal* journal);

// The search of findfirst: through the journal when one is installed, and
// on the host itself.
int find_file(const char* path, ffblk* record, int attrib);
int find_on_host(const char* path, ffblk* record, int attrib);
// Opens the file the program calls `name` for reading: a file descriptor,
// or -1. Through the journal when one is installed (which, serving, hands
// a file of the size the first run found; its bytes come from read_at).
int open_for_reading(const char* name);
// Reads up to `count` bytes at `offset` of a file open_for_reading
// opened, as pread does; kept or served by the journal.
long read_at(int fd, void* into, std::size_t count, std::uint64_t offset);
// Writes a file by calling `write` (the picture files' safe save, which
// says whether every byte was written), or, when the journal serves,
// answers as that write did without writing.
bool write_file(const std::function<bool()>& write);

}  // namespace pc
