// Screenshots as the window takes them (Ctrl+F5): both pictures of the
// screen (frontends/common/screen_image.h) written into a folder under the
// next free pair of names (frontends/common/screenshot_names.h), never
// over a file that is there. Both are written whole and flushed before
// either takes its name (picture_files/complete_file.h), so a number is
// used only by a whole pair: a failure (a full folder) leaves no file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontends/common/screenshot_names.h"
#include "platform/machine.h"

namespace pc::window {

// The names written, or empty with the reason in `error`.
std::optional<frontends::ScreenshotNames> save_screenshots(const std::filesystem::path& folder,
                                                           const Machine& m, std::string* error);

}  // namespace pc::window
