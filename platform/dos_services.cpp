#include "platform/dos_services.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/frontend.h"

namespace pc {

void delay(unsigned ms) { frontend().delay(ms); }

int findfirst(const char* path, ffblk* record, int /*attrib*/) {
  if (path == nullptr || *path == '\0') return -1;
  const char* slash = std::strrchr(path, '/');
  const char* last = slash != nullptr ? slash + 1 : path;
  if (*last == '.' || *last == '\0') return -1;
  struct stat st {};
  if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (record != nullptr) {
    std::snprintf(record->ff_name, sizeof record->ff_name, "%s", last);
    record->ff_attrib = FA_ARCH;
    record->ff_fsize = static_cast<std::int32_t>(st.st_size);
  }
  return 0;
}

void terminate(int status) {
  std::fflush(stdout);
  frontend().exiting(status);
  std::exit(status);
}

}  // namespace pc
