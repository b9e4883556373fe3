// A host file named as the editor's user types it: the path relative to
// the working folder when the file lies inside it, else from the root, in
// code page 437, at most 255 characters (what the editor's name prompts
// hold), with no character the keyboard cannot type and none that the
// editor's file names take for something else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontends {

// The code page 437 form of the UTF-8 name `host_name`, as it is typed;
// nothing, with `why` saying what stands in the way, when a character of
// it is not in the code page, is a control code or a backslash (which the
// editor takes for a folder separator), or the name is malformed UTF-8
// or longer than 255 characters.
std::optional<std::string> typeable_name(std::string_view host_name, std::string& why);

// The name to type for the existing file `host_path`, checked to bring
// the editor to that same file; nothing, with `why`, when the file does
// not exist or no typeable name reaches it.
std::optional<std::string> typed_file_name(const std::string& host_path, std::string& why);

// The same for a file that the editor's Load is to open: an ordinary file
// (not a folder, not hidden by a name that begins with a dot).
std::optional<std::string> typed_picture_name(const std::string& host_path, std::string& why);

}  // namespace frontends
