/*
 * Builds the 256-entry screen palette as the bytes of a palette file, and writes nothing to disk
 * itself. The levels come from screen_palette_8bit as 768 bytes, so entry i starts at 3 * i, and
 * the lower-cased extension picks the layout. Text layouts are gathered a line at a time in one
 * byte vector.
 */
#include "frontends/convert/palette_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontends/convert/picture_exports.h"

namespace convert {

namespace {

void append(std::vector<std::uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
}

// The longest line made here, "255 255 255\tIndex 255\n", is 22 characters, well within the
// buffer. Formats with three fields leave d unused, which snprintf allows.
std::string line(const char* format, unsigned a, unsigned b, unsigned c, unsigned d = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

}  // namespace

std::vector<std::uint8_t> palette_file(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::vector<std::uint8_t> palette = screen_palette_8bit();
  std::vector<std::uint8_t> out;
  if (extension == ".act") return palette;
  if (extension == ".gpl") {
    append(out, "GIMP Palette\nName: paint13 screen\nColumns: 16\n#\n");
    for (unsigned i = 0; i < 256; ++i) {
      append(out, line("%3u %3u %3u\tIndex %u\n", palette[3 * i], palette[3 * i + 1],
                       palette[3 * i + 2], i));
    }
    return out;
  }
  if (extension == ".pal") {
    append(out, "JASC-PAL\r\n0100\r\n256\r\n");
    for (unsigned i = 0; i < 256; ++i) {
      append(out, line("%u %u %u\r\n", palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
    }
    return out;
  }
  for (unsigned i = 0; i < 256; ++i) {
    append(out, line("#%02x%02x%02x\n", palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]));
  }
  return out;
}

}  // namespace convert
