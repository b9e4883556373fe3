// A new file that takes its name only once every byte is in it and on the
// disk, and never the name of a file that is there: what screenshots are
// written as, so that a name holds a whole picture or nothing.
//
// The bytes go into a file without a name where the file system allows
// that (O_TMPFILE), else into a temporary file beside it as safe saves make
// them (temporary_file.h: `.STEM.paint13-XXXXXX`, locked while in use,
// removed by RemoveLeftovers(STEM) once its writer is gone). The file gets
// what creating it under its name would give it (0666 less the umask, or
// the folder's default access list). Every call goes through the
// SaveSystemCalls seam of safe_save.h.
#pragma once

#include <limits.h>

#include <cstddef>
#include <optional>

#include "picture_files/temporary_file.h"

namespace picture_files {

class CompleteFile {
 public:
  CompleteFile() = default;
  // Closes the file; a file that took no name is gone with it.
  ~CompleteFile() = default;
  CompleteFile(const CompleteFile&) = delete;
  CompleteFile& operator=(const CompleteFile&) = delete;

  // Writes `size` bytes from `data` into a new file in the folder of the
  // path `stem` and flushes it to the disk. The bytes are read again by a
  // later take_name, so they must outlive this object. False when any byte
  // could not be written; no file is left then.
  bool write(const char* stem, const void* data, std::size_t size);
  // Gives the written file the name `path`, in the folder of the stem,
  // unless a file has that name (false with EEXIST: the file stays
  // unnamed, for another name). False with errno on any other failure.
  bool take_name(const char* path);
  // Takes away the name take_name gave, while it still names this file.
  // False when it could not be removed.
  bool drop_name();

 private:
  bool write_into(bool unnamed);
  const void* data_ = nullptr;
  std::size_t size_ = 0;
  char stem_[PATH_MAX] = {};
  std::optional<TemporaryFile> file_;
  char name_[PATH_MAX] = {};
};

}  // namespace picture_files
