/*
 * Both functions read the one shared machine when called, so a picture or dump shows the screen of
 * that moment; neither changes it.
 */
#include "frontends/script/png_shot.h"

#include <cerrno>

#include "frontends/common/png_file.h"
#include "frontends/common/written_file.h"
#include "picture_files/safe_save.h"
#include "platform/machine.h"

namespace script {

bool write_png_shot(const std::string& path, std::string* error, frontends::Shape shape) {
  return frontends::write_png_file(path, frontends::screen_image(pc::machine(), shape),
                                   frontends::Overwrite::Yes, error);
}

bool write_dump(const std::string& path, std::string* error) {
  const pc::Machine& m = pc::machine();
  // Cleared so that an errno left by some earlier call is not reported as this write's reason.
  errno = 0;
  if (picture_files::WriteWholeHostFile(path.c_str(), m.vram.data(), pc::kScreenBytes)) return true;
  // A failure that left errno at 0 still needs a reason to report.
  if (errno == 0) errno = EIO;
  return frontends::fail_with_errno(error);
}

}  // namespace script
