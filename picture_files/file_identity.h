// What makes a file the one it is, besides its bytes and its place: its
// owner and group, its mode (the permission bits with set-user-ID,
// set-group-ID and sticky) and its extended attributes, among them its
// access list (system.posix_acl_access); read from a file, and given to
// another so that it can take the first one's place.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace picture_files {

struct FileIdentity {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  // Name and value of each attribute the user can see, sorted by name.
  std::vector<std::pair<std::string, std::string>> attributes;
};

// Reads the identity of the file `path` (a name that is no symbolic link),
// whose stat is `st`. False when its attributes cannot all be read.
bool ReadIdentity(const char* path, const struct stat& st, FileIdentity& identity);

// Whether the user may give a file of his the identity's owner at all:
// root any owner, anyone else only himself.
bool MayGiveOwner(const FileIdentity& identity);

// Gives the open file `fd` exactly `identity`: its owner and group, the
// attributes (adding, changing and removing until they are the same) and
// the mode, in that order, since a change of owner clears set-user-ID and
// file capabilities and an access list sets the permission bits. False when
// it cannot be done exactly; the file is then some mixture of the two.
bool GiveIdentity(int fd, const FileIdentity& identity);

}  // namespace picture_files
