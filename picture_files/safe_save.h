// Writing a file's whole content so that a failure cannot cost the old
// content, so that the file stays the one it was, and so that the save can
// neither hang nor end the program.
//
// The name is the program's (a DOS name), found on the host as
// platform/dos_file_names.h says: a name with a control code is no file
// name, and nothing is written. A symbolic link is followed to the name it
// points at, which need not exist yet, and stays a link.
//
// An existing regular file is replaced only after every byte has gone into
// a temporary file beside it that has been given the old file's owner,
// group, permission bits and extended attributes (its access list among
// them), has been flushed to the disk (fsync) and closed without error; it
// is then renamed over the old file, and the folder is flushed too, so that
// the rename outlasts a power loss. Where the temporary file cannot be
// made exactly like the old one (a file with more than one name, an owner
// or a group the user may not give, an attribute that cannot be copied),
// the file is written in place instead: first a flushed copy of the old
// bytes goes beside it, then the new bytes into the file itself, and a
// failure puts the old bytes back from the copy. A new file gets what
// creating it under its name would give it: 0666 less the umask, or what
// the folder's default access list hands down.
//
// The temporary file has no name until it is complete where the file
// system allows that (O_TMPFILE); otherwise, and while it waits for the
// rename, it is `.NAME.paint13-XXXXXX` (NAME shortened to 64 bytes). A save
// killed midway can leave such a file (the copy of an interrupted save in
// place holds the old bytes); the next save of NAME in that folder removes
// those that are the user's and that no running save holds (a save keeps
// its temporary file locked with flock).
//
// A name that exists but is not a regular file (a device, a pipe) is
// opened without waiting and written in place: a pipe that no one reads
// fails at once, and one whose reader stops taking bytes fails after a
// short wait. While the bytes are written, a file-size limit and a pipe's
// reader going away make the write fail (SIGXFSZ and SIGPIPE are ignored),
// instead of ending the program.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>

#include "picture_files/byte_sink.h"

namespace picture_files {

// What hands a file's whole content to a sink, a piece at a time, front to
// back: false when it could not give every byte (or the sink refused one).
// A save may ask for the content more than once, from its start again,
// and must be given the same bytes each time.
using FileContent = std::function<bool(ByteSink&)>;

// Writes what `content` gives as the whole content of the file `name`, each
// piece on its way to the disk before the next is asked for, so that the
// save holds no more of the file than a piece. True when every byte was
// written and the file closed; on false the file that was there (if any)
// holds its old bytes, except that a device or a pipe may have taken part
// of the bytes, and no temporary file is left behind.
bool WriteFile(const char* name, const FileContent& content);

// The same for `size` bytes from `data`.
bool WriteWholeFile(const char* name, const void* data, std::size_t size);

// The same for a host path, as it is (UTF-8, its letters' case as given):
// for the programs around the editor that name host files themselves.
bool WriteWholeHostFile(const char* host_path, const void* data, std::size_t size);

// The system's own calls, which the seam below starts with.
namespace system_call {
ssize_t write(int fd, const void* data, std::size_t size);
int fsync(int fd);
int close(int fd);
int rename(const char* from, const char* to);
int open(const char* path, int flags, mode_t mode);
ssize_t read(int fd, void* data, std::size_t size);
int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags);
int unlink(const char* path);
int ftruncate(int fd, off_t size);
int fchown(int fd, uid_t owner, gid_t group);
int fchmod(int fd, mode_t mode);
ssize_t listxattr(const char* path, char* names, std::size_t size);
ssize_t getxattr(const char* path, const char* name, void* value, std::size_t size);
ssize_t flistxattr(int fd, char* names, std::size_t size);
ssize_t fgetxattr(int fd, const char* name, void* value, std::size_t size);
int fsetxattr(int fd, const char* name, const void* value, std::size_t size, int flags);
int fremovexattr(int fd, const char* name);
}  // namespace system_call

// The calls through which WriteFile opens, reads, writes, flushes,
// closes, links, renames and removes its files and gives them their owner,
// mode and attributes, so that a test can make them fail or watch their
// order. A member left out of a brace list keeps the system's call.
// `listxattr` and `getxattr` read a name's own attributes (they do not
// follow a symbolic link).
struct SaveSystemCalls {
  ssize_t (*write)(int fd, const void* data, std::size_t size) = system_call::write;
  int (*fsync)(int fd) = system_call::fsync;
  int (*close)(int fd) = system_call::close;
  int (*rename)(const char* from, const char* to) = system_call::rename;
  int (*open)(const char* path, int flags, mode_t mode) = system_call::open;
  ssize_t (*read)(int fd, void* data, std::size_t size) = system_call::read;
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to,
                int flags) = system_call::linkat;
  int (*unlink)(const char* path) = system_call::unlink;
  int (*ftruncate)(int fd, off_t size) = system_call::ftruncate;
  int (*fchown)(int fd, uid_t owner, gid_t group) = system_call::fchown;
  int (*fchmod)(int fd, mode_t mode) = system_call::fchmod;
  ssize_t (*listxattr)(const char* path, char* names, std::size_t size) = system_call::listxattr;
  ssize_t (*getxattr)(const char* path, const char* name, void* value,
                      std::size_t size) = system_call::getxattr;
  ssize_t (*flistxattr)(int fd, char* names, std::size_t size) = system_call::flistxattr;
  ssize_t (*fgetxattr)(int fd, const char* name, void* value,
                       std::size_t size) = system_call::fgetxattr;
  int (*fsetxattr)(int fd, const char* name, const void* value, std::size_t size,
                   int flags) = system_call::fsetxattr;
  int (*fremovexattr)(int fd, const char* name) = system_call::fremovexattr;
};

// The calls in use: initially the system's own.
SaveSystemCalls& save_system_calls();

// Writes every byte through save_system_calls(); false with errno set
// (ENOSPC for a write that takes nothing). A descriptor opened without
// waiting (a pipe, a device) that is full is waited on until it takes
// bytes again, for at most 2 s at a time.
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace picture_files
