#include "frontends/sdl/session_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pc::window {

namespace {

// The file and whether a line has failed; shared by the recorder's sink
// and the caller, which looks at the heading.
struct Recording {
  std::FILE* file = nullptr;
  std::string path;
  std::string failure;   // empty while every line has been written
  bool started = false;  // the heading is written: a failure now is told
  std::function<void(const std::string& why)> stopped;
};

}  // namespace

std::unique_ptr<frontends::SessionRecorder> record_session_to(
    const std::string& path, std::string& error, std::function<void(const std::string&)> stopped) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = std::strerror(errno);
    return nullptr;
  }
  // The file stays open until the process ends, which closes it.
  auto recording = std::make_shared<Recording>();
  recording->file = file;
  recording->path = path;
  auto sink = [recording](std::string_view line) {
    if (!recording->failure.empty()) return;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), recording->file) == line.size() &&
        std::fflush(recording->file) == 0) {
      return;
    }
    recording->failure = std::strerror(errno != 0 ? errno : EIO);
    if (!recording->started) return;
    std::fprintf(stderr, "paint13: recording stops, cannot write %s: %s\n", recording->path.c_str(),
                 recording->failure.c_str());
    if (recording->stopped) recording->stopped(recording->failure);
  };
  auto recorder = std::make_unique<frontends::SessionRecorder>(
      std::move(sink), "paint13 session, recorded in the window (paint13 --record)");
  if (!recording->failure.empty()) {
    error = recording->failure;
    return nullptr;
  }
  recording->started = true;
  recording->stopped = std::move(stopped);
  return recorder;
}

}  // namespace pc::window
