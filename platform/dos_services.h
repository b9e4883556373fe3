// DOS services: the millisecond delay, the file search, and the end of the
// program.
#pragma once

#include <cstdint>

namespace pc {

// Returns after about `ms` milliseconds (a front end may keep virtual time).
void delay(unsigned ms);

// The find record of findfirst.
struct ffblk {
  char ff_name[256];
  std::uint8_t ff_attrib;
  std::int32_t ff_fsize;
};

inline constexpr int FA_ARCH = 0x20;

// 0 when an ordinary file named `path` exists: a regular file, not a
// directory and not hidden (on this host a name whose last component
// begins with a dot is hidden). The name is a DOS name, looked up on the
// host as host_file_name (platform/dos_file_names.h) says, so a name with
// a control code finds nothing; * and ? are not wildcards. -1 otherwise.
// Only ordinary files are searched for, whatever `attrib` asks beyond
// them. The record gets the name's last part as it was given.
int findfirst(const char* path, ffblk* record, int attrib);

// Ends the program with `status`, telling the front end first.
[[noreturn]] void terminate(int status);

}  // namespace pc
