// The one watcher of the program's picture files.
#include "platform/file_news.h"

namespace pc {

namespace {

FileWatcher* watcher = nullptr;

// A string_view may not be built from null, so a missing name becomes an empty one. The view
// points at the caller's characters: a watcher that keeps the name has to copy it.
void tell(FileNews::Kind kind, const char* name, std::uint64_t bytes) {
  if (watcher == nullptr) return;
  watcher->file_done(
      FileNews{kind, name != nullptr ? std::string_view(name) : std::string_view(), bytes});
}

}  // namespace

void set_file_watcher(FileWatcher* w) { watcher = w; }
FileWatcher* file_watcher() { return watcher; }

void tell_file_written(const char* name, std::uint64_t bytes) {
  tell(FileNews::Kind::Written, name, bytes);
}

void tell_file_read(const char* name, std::uint64_t bytes) {
  tell(FileNews::Kind::Read, name, bytes);
}

}  // namespace pc
