// The window's session folder, where pictures that the editor does not
// read itself are kept as the 8-bit BMPs it opens: $XDG_RUNTIME_DIR/paint13/
// (the user's own folder for the login session, which the desktop empties
// at logout), else a private temporary folder made for this run and
// removed when it ends. Either is the user's alone (mode 0700, owned by
// the user, no symbolic link), and is made once and checked before use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace pc::window {

// The folder, made on the first call; nothing, with `why`, when neither
// can be had.
std::optional<std::filesystem::path> session_folder(std::string& why);

// Writes `size` bytes into a file of the session folder named from
// `wanted` (its letters, digits, '-', '_' and '.' kept, others '_'),
// replacing one of that name; the file's full path, or nothing with `why`.
std::optional<std::filesystem::path> write_session_file(const std::string& wanted,
                                                        const std::uint8_t* data, std::size_t size,
                                                        std::string& why);

}  // namespace pc::window
