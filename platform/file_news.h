// News of the program's picture files for whoever shows the machine: a
// file written whole (a save that went through) or read whole (a load
// that replaced the picture), by the name the program gave it (a DOS
// name, code page 437) and its size in bytes. A save that failed, a file
// not found and a refused file make no news. The news is told once the
// file is done, and telling it changes nothing of what the program does.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

struct FileNews {
  enum class Kind : std::uint8_t { Written, Read };
  Kind kind = Kind::Written;
  std::string_view name;    // as the program named it; valid during the call only
  std::uint64_t bytes = 0;  // the file's whole size
};

// Told of every file done.
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  virtual void file_done(const FileNews& news) = 0;
};

// Installs the watcher (null: none).
void set_file_watcher(FileWatcher* watcher);
FileWatcher* file_watcher();

// --- The program's side -------------------------------------------------------

// The file `name` has been written whole, `bytes` of it.
void tell_file_written(const char* name, std::uint64_t bytes);
// The file `name` has been read, and the picture it holds replaced the
// one before; it is `bytes` long.
void tell_file_read(const char* name, std::uint64_t bytes);

}  // namespace pc
