#include "frontends/sdl/session_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc::window {

std::unique_ptr<frontends::SessionRecorder> record_session_to(const std::string& path,
                                                              std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The file stays open until the process ends, which closes it.
  auto sink = [file, path, failed = false](std::string_view line) mutable {
    if (failed) return;
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() || std::fflush(file) != 0) {
      failed = true;
      std::fprintf(stderr, "paint13: recording stops, cannot write %s: %s\n", path.c_str(),
                   std::strerror(errno));
    }
  };
  return std::make_unique<frontends::SessionRecorder>(
      std::move(sink), "paint13 session, recorded in the window (paint13 --record)");
}

}  // namespace pc::window
