/*
 * Waits and the program's end go to the front end, while a search goes to find_file, which comes
 * back to find_on_host here unless an installed journal is serving its answers.
 */
#include "platform/dos_services.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dos_file_names.h"
#include "platform/file_journal.h"
#include "platform/frontend.h"

namespace pc {

void delay(unsigned ms) { frontend().delay(ms); }

int findfirst(const char* path, ffblk* record, int attrib) {
  return find_file(path, record, attrib);
}

int find_on_host(const char* path, ffblk* record, int /*attrib*/) {
  if (path == nullptr || *path == '\0') return -1;
  const std::optional<std::string> host = host_file_name(path);
  if (!host) return -1;
  const std::size_t slash = host->rfind('/');
  const char* last = host->c_str() + (slash == std::string::npos ? 0 : slash + 1);
  // `pics\.x` has the last component `.x` and `pics\` an empty one: neither finds anything.
  if (*last == '.' || *last == '\0') return -1;
  struct stat st {};
  if (::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  if (record != nullptr) {
    const char* given = path;
    for (const char* p = path; *p != '\0'; ++p) {
      if (*p == '/' || *p == '\\') given = p + 1;
    }
    std::snprintf(record->ff_name, sizeof record->ff_name, "%s", given);
    record->ff_attrib = FA_ARCH;
    record->ff_fsize = static_cast<std::int32_t>(st.st_size);
  }
  return 0;
}

void terminate(int status) {
  // Output is flushed before the front end hears of the end, so it is out whatever `exiting` does.
  std::fflush(stdout);
  frontend().exiting(status);
  std::exit(status);
}

}  // namespace pc
