// DOS file names on the host's file system. The program names files in
// code page 437, with `\` or `/` between folders, and finds them whatever
// the case of their letters; the host names them in UTF-8 and tells cases
// apart. Every name the program hands to the host (the file search, the
// picture files' reads and saves) goes through host_file_name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// True for a code that no DOS file name holds: the control codes below
// 20h, and 7Fh.
bool is_dos_name_control(std::uint8_t code);

// The same letter in the other case, for the letters of code page 437
// that have both cases there (A-Z, and Ç, ü, é, ä, å, æ, ö, ñ with their
// capitals); any other code as it is.
std::uint8_t dos_other_case(std::uint8_t code);

// The host's name of the file that the program calls `name`, or nothing
// when `name` holds a control code, or leaves the working folder while
// names are confined to it (it then names no file, and a save must create
// none).
//
// The name is taken folder by folder from its start (a `\` is a `/`), in
// UTF-8, and each part is looked up in the folder so far: a part that is
// there as typed is taken as it is; otherwise the entries whose names are
// the same but for the case of their letters are candidates, and the
// first of them in the byte order of the host's names is taken. A part
// with no such entry, and everything after it, stays as typed: that is
// the name a save creates.
std::optional<std::string> host_file_name(const char* name);

// Confines every name to the working folder (the web page's folder, all
// that its storage keeps), or lets names go anywhere again (the default):
// a confined name that starts at the root (`/abs.pic`, `\x.pic`) or whose
// `..` parts climb above the folder (`../up.pic`, `a\..\..\b.pic`)
// names no file. The folder's own subfolders, and `..` back inside it,
// stay names.
void confine_file_names(bool confine);

}  // namespace pc
