// The files a save makes beside its target: the new content before it
// takes the target's place, or the copy of the old content while the
// target is written in place. Such a file has no name where the file system
// allows it (O_TMPFILE) until it is complete; a name it has is
// `.NAME.paint13-XXXXXX` in the target's folder (NAME at most 64 bytes of
// the target's name, XXXXXX six letters or digits), and the save holds an
// flock on it for as long as it runs, so that another save can tell the
// files of a running save from those a dead one left, and remove only
// these (RemoveLeftovers).
#pragma once

#include <limits.h>
#include <sys/types.h>

namespace picture_files {

class TemporaryFile {
 public:
  // What the file is for, which decides the mode it is created with.
  enum class Kind {
    // The content of a file that does not exist yet: created as opening
    // its name with O_CREAT and 0666 would create it (the umask, the
    // folder's default access list).
    kNewFile,
    // A copy for the save alone (0600), given its identity later if at all.
    kPrivate,
  };

  TemporaryFile() = default;
  // Closes the file, and removes its name unless it was kept.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Opens a new file for reading and writing in the folder of the path
  // `target`: unnamed when `unnamed` is asked for and the file system
  // allows it, else under a fresh name. False when no file could be made.
  bool open(const char* target, Kind kind, bool unnamed);
  int fd() const { return fd_; }
  // The file's path; empty while it has no name.
  const char* path() const { return path_; }
  // Gives an unnamed file a fresh name (true at once for a named one). On
  // false, `cannot_name` says whether the system names no unnamed file
  // here at all (no link through /proc, no hard links), so that the save
  // may be made again with a named file.
  bool give_name(bool& cannot_name);
  // Gives the file the further name `path` (in the same file system),
  // never in place of a file that has it (false with EEXIST then). On
  // false, `cannot_name` is as for give_name.
  bool link_as(const char* path, bool& cannot_name);
  // Closes the descriptor; the name stays. False when the close failed.
  bool close();
  // Removes the name now. False when it could not be removed.
  bool remove_name();
  // The name is no longer the file's to remove: it took the target's
  // place, or it holds bytes that must not be lost.
  void keep() { named_ = false; }

 private:
  bool open_named(mode_t mode);
  // A link to the file under `to`, from its name or its descriptor.
  bool link(const char* to) const;
  int fd_ = -1;
  bool named_ = false;
  char folder_[PATH_MAX] = {};
  char prefix_[PATH_MAX] = {};  // the folder and ".NAME.paint13-"
  char path_[PATH_MAX] = {};
};

// Removes from the folder of `target` the temporary files of `target` that
// dead saves left: names that match the pattern exactly, regular files of
// the user's, held by no running save. Failures leave them where they are.
void RemoveLeftovers(const char* target);

}  // namespace picture_files
