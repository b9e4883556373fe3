#include "frontends/sdl/session_file.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Nothing more is written; once the heading is, the reason is told.
void stop(Recording& recording, const std::string& why) {
  recording.failure = why;
  if (!recording.started) return;
  std::fprintf(stderr, "paint13: recording stops, cannot write %s: %s\n", recording.path.c_str(),
               why.c_str());
  if (recording.stopped) recording.stopped(why);
}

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
    stop(*recording, std::strerror(errno != 0 ? errno : EIO));
  };
  auto recorder = std::make_unique<frontends::SessionRecorder>(
      std::move(sink), "paint13 session, recorded in the window (paint13 --record)");
  if (!recording->failure.empty()) {
    error = recording->failure;
    return nullptr;
  }
  recording->started = true;
  recording->stopped = std::move(stopped);
  // A recording that begins again (a session restored) starts the file
  // anew; a pipe or a device cannot take back what it was given.
  recorder->set_restart([recording] {
    if (!recording->failure.empty()) return false;
    const int fd = ::fileno(recording->file);
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    errno = 0;
    if (regular && std::fflush(recording->file) == 0 && ::ftruncate(fd, 0) == 0 &&
        std::fseek(recording->file, 0, SEEK_SET) == 0) {
      return true;
    }
    stop(*recording, regular ? std::strerror(errno != 0 ? errno : EIO)
                             : "a restored session can only be written into a regular file");
    return false;
  });
  return recorder;
}

}  // namespace pc::window
