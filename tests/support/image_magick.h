// ImageMagick's own command for the tests that make or read pictures with
// it: /usr/bin/convert or /usr/bin/magick when its -version says it is
// ImageMagick, never a stand-in of the same name elsewhere on the search
// path; nothing when it is not installed (those tests are skipped).
#pragma once

#include <optional>
#include <string>

namespace test_support {

std::optional<std::string> ImageMagick();

}  // namespace test_support
