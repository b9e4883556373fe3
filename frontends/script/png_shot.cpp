#include "frontends/script/png_shot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontends/common/png_file.h"
#include "platform/machine.h"

namespace script {

namespace {

bool fail_with_errno(std::string* error) {
  if (error != nullptr) *error = std::strerror(errno);
  return false;
}

// Closes `file`; false with the reason when the data did not all reach
// it. errno is cleared before the writing starts, so a failed write, flush
// or close leaves its reason there.
bool close_file(std::FILE* file, bool written, std::string* error) {
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  if (errno == 0) errno = EIO;
  return fail_with_errno(error);
}

}  // namespace

bool write_png_shot(const std::string& path, std::string* error, pc::shot::Shape shape) {
  return pc::shot::write_png_file(path, pc::shot::screen_image(pc::machine(), shape),
                                  pc::shot::Overwrite::Yes, error);
}

bool write_dump(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return fail_with_errno(error);
  const pc::Machine& m = pc::machine();
  errno = 0;
  const bool written = std::fwrite(m.vram.data(), 1, pc::kScreenBytes, file) == pc::kScreenBytes;
  return close_file(file, written, error);
}

}  // namespace script
