#include "frontends/script/png_shot.h"

#include <cerrno>
#include <cstdio>

#include "frontends/common/png_file.h"
#include "frontends/common/written_file.h"
#include "platform/machine.h"

namespace script {

bool write_png_shot(const std::string& path, std::string* error, frontends::Shape shape) {
  return frontends::write_png_file(path, frontends::screen_image(pc::machine(), shape),
                                   frontends::Overwrite::Yes, error);
}

bool write_dump(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return frontends::fail_with_errno(error);
  const pc::Machine& m = pc::machine();
  errno = 0;
  const bool written = std::fwrite(m.vram.data(), 1, pc::kScreenBytes, file) == pc::kScreenBytes;
  return frontends::close_written_file(file, written, error);
}

}  // namespace script
