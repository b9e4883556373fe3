// Writing a file's whole content so that a failure cannot cost the old
// content, and so that the save can neither hang nor end the program.
//
// The name is the program's (a DOS name), found on the host as
// platform/dos_file_names.h says: a name with a control code is no file
// name, and nothing is written. An existing regular file is replaced only
// after every byte has gone into a temporary file beside it, that file
// has been flushed to the disk (fsync) and closed without error; the
// temporary file is then renamed over it and takes its permission bits (a
// new file gets 0666 less the umask, as fopen would give it), and the
// folder is flushed too, so that the rename outlasts a power loss. A
// symbolic link is followed to the name it points at, which need not
// exist yet, and stays a link. A name that exists but is not a regular
// file (a device, a pipe) is opened without waiting and written in place:
// a pipe that no one reads fails at once, and one whose reader stops
// taking bytes fails after a short wait. While the bytes are written, a
// file-size limit and a pipe's reader going away make the write fail
// (SIGXFSZ and SIGPIPE are ignored), instead of ending the program.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace picture_files {

// Writes `size` bytes from `data` as the whole content of the file `name`.
// True when every byte was written and the file closed; on false the file
// that was there (if any) is unchanged, except that a device or a pipe may
// have taken part of the bytes, and no temporary file is left behind.
bool WriteWholeFile(const char* name, const void* data, std::size_t size);

// The calls through which WriteWholeFile writes, flushes, closes and
// renames its files, so that a test can make them fail or watch their
// order.
struct SaveSystemCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The calls in use: initially the system's own.
SaveSystemCalls& save_system_calls();

}  // namespace picture_files
