// paint13-icon-tool: makes the program's icons from its PIC picture at
// build time.
//
//   paint13-icon-tool png FACTOR PICTURE.pic OUT.png
//   paint13-icon-tool maskable SIZE BACKGROUND PICTURE.pic OUT.png
//   paint13-icon-tool header PICTURE.pic OUT.h
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "packaging/icon/icon_picture.h"

namespace {

// Returns the exit status as well as printing, so main can report and leave in one statement.
int fail(const std::string& message) {
  std::fprintf(stderr, "paint13-icon-tool: %s\n", message.c_str());
  return 1;
}

// At most two digits are taken, so the value cannot pass 99 and the sum cannot overflow. "08"
// gives 8, while "008", "+8" and "8 " are refused. `factor` is also set when the number is out of
// range, so callers must go by the result.
bool parse_factor(std::string_view text, int* factor) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *factor = value;
  return value >= 1 && value <= 64;
}

// A whole number from `low` to `high`, in decimal digits alone.
bool parse_number(std::string_view text, int low, int high, int* number) {
  // Five digits give at most 99999, which fits an int, so the range test sees the true value.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  *number = value;
  return value >= low && value <= high;
}

bool write_text(const std::string& path, const std::string& text, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = path + ": cannot create";
    return false;
  }
  // A short write is remembered rather than returned at once, so that the file is closed in either
  // case.
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) == 0 && written) return true;
  *error = path + ": cannot write";
  return false;
}

}  // namespace

// A mode is chosen by its name together with its exact number of arguments, so a known mode with
// one too few or too many gets the usage text. Numbers are checked before the picture is read, and
// the output is opened last, so bad input leaves an existing output file as it was.
int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  std::string error;
  if (mode == "png" && argc == 5) {
    int factor = 0;
    if (!parse_factor(argv[2], &factor)) return fail("FACTOR must be a whole number from 1 to 64");
    const std::optional<icon::IndexedPicture> picture = icon::read_pic(argv[3], &error);
    if (!picture) return fail(error);
    if (!icon::write_indexed_png(argv[4], icon::scale(*picture, factor), &error)) {
      return fail(error);
    }
    return 0;
  }
  if (mode == "maskable" && argc == 6) {
    int size = 0;
    int background = 0;
    if (!parse_number(argv[2], 1, 4096, &size))
      return fail("SIZE must be a whole number from 1 to 4096");
    // The upper limit keeps maskable's rule that the background is not the transparent index, and
    // makes the later cast to a byte lossless.
    if (!parse_number(argv[3], 0, icon::kTransparentIndex - 1, &background)) {
      return fail("BACKGROUND must be a colour index from 0 to 254");
    }
    const std::optional<icon::IndexedPicture> picture = icon::read_pic(argv[4], &error);
    if (!picture) return fail(error);
    const icon::IndexedPicture out =
        icon::maskable(*picture, size, static_cast<std::uint8_t>(background));
    if (!icon::write_indexed_png(argv[5], out, &error)) return fail(error);
    return 0;
  }
  if (mode == "header" && argc == 4) {
    const std::optional<icon::IndexedPicture> picture = icon::read_pic(argv[2], &error);
    if (!picture) return fail(error);
    if (!write_text(argv[3], icon::rgba_header(*picture), &error)) return fail(error);
    return 0;
  }
  return fail(
      "usage: paint13-icon-tool png FACTOR PICTURE.pic OUT.png\n"
      "       paint13-icon-tool maskable SIZE BACKGROUND PICTURE.pic OUT.png\n"
      "       paint13-icon-tool header PICTURE.pic OUT.h");
}
