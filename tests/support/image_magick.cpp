/*
 * Tries two fixed paths in turn and returns the first whose version output names ImageMagick.
 */
#include "support/image_magick.h"

#include <unistd.h>

#include <cstdio>

namespace test_support {

std::optional<std::string> ImageMagick() {
  for (const char* candidate : {"/usr/bin/convert", "/usr/bin/magick"}) {
    if (::access(candidate, X_OK) != 0) continue;
    const std::string probe = std::string(candidate) + " -version 2>/dev/null";
    FILE* out = ::popen(probe.c_str(), "r");
    if (out == nullptr) continue;
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, out) != nullptr;
    ::pclose(out);
    // Just the first line, up to 255 characters, is searched; no output counts as a mismatch.
    if (read && std::string(line).find("ImageMagick") != std::string::npos) return candidate;
  }
  return std::nullopt;
}

}  // namespace test_support
