// Writing a file's whole content so that a failure cannot cost the old
// content.
//
// An existing regular file is replaced only after every byte has gone into
// a temporary file beside it and that file has been closed without error;
// the temporary file is then renamed over it and takes its permission bits
// (a new file gets 0666 less the umask, as fopen would give it). A symbolic
// link is followed to the name it points at, which need not exist yet, and
// stays a link. A name that exists but is not a regular file (a device, a
// pipe) is opened and written in place.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace picture_files {

// Writes `size` bytes from `data` as the whole content of the file `name`.
// True when every byte was written and the file closed; on false the file
// that was there (if any) is unchanged, except that a device or a pipe may
// have taken part of the bytes, and no temporary file is left behind.
bool WriteWholeFile(const char* name, const void* data, std::size_t size);

// The calls through which WriteWholeFile writes and closes its file, so
// that a test can make them fail.
struct SaveSystemCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*close)(int fd);
};

// The calls in use: initially the system's write and close.
SaveSystemCalls& save_system_calls();

}  // namespace picture_files
