// Screenshots as the window takes them: both pictures of the screen
// (screen_image.h) written into a folder under the next free pair of
// names (screenshot_names.h), never over a file that is there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "frontends/common/screenshot_names.h"
#include "platform/machine.h"

namespace frontends {

// The names written, or empty with the reason in `error`.
std::optional<ScreenshotNames> save_screenshots(const std::filesystem::path& folder,
                                                const pc::Machine& m, std::string* error);

}  // namespace frontends
