// Files the front ends write with stdio (screenshots, screen dumps): the
// close that tells whether every byte reached the file, and why not.
#pragma once

#include <cstdio>
#include <string>

namespace frontends {

// False with the system's reason for the last failure (errno) in `error`.
bool fail_with_errno(std::string* error);

// Closes `file`; false with the reason when the data did not all reach
// it (`written` false, or the flush or the close failed). The caller
// clears errno before the writing starts, so a failed write, flush or
// close leaves its reason there.
bool close_written_file(std::FILE* file, bool written, std::string* error);

}  // namespace frontends
