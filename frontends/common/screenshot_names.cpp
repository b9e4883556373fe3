/*
 * Builds the two file names for a number and parses existing names back to numbers to find the
 * next free one.
 */
#include "frontends/common/screenshot_names.h"

#include <cstdio>
#include <string_view>

namespace frontends {

namespace {

constexpr std::string_view kPrefix = "paint13-";

// The number of a name of either form; 0 for any other name.
int number_of(std::string_view name) {
  if (!name.starts_with(kPrefix)) return 0;
  name.remove_prefix(kPrefix.size());
  if (name.size() < 4) return 0;
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    n = n * 10 + (name[i] - '0');
  }
  name.remove_prefix(4);
  // The whole rest must match, so a fifth digit gives 0. So does number 0000, which the caller
  // then skips as no screenshot.
  return name == ".png" || name == "-4x3.png" ? n : 0;
}

}  // namespace

ScreenshotNames screenshot_names(int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", number);
  const std::string stem = std::string(kPrefix) + digits;
  return {stem + ".png", stem + "-4x3.png"};
}

std::optional<int> next_screenshot_number(const std::vector<std::string>& existing) {
  std::vector<bool> taken(kMaxScreenshotNumber + 1, false);
  int highest = 0;
  for (const std::string& name : existing) {
    const int n = number_of(name);
    if (n == 0) continue;
    taken[static_cast<std::size_t>(n)] = true;
    if (n > highest) highest = n;
  }
  // Gaps stay unused at first: with 1 and 7 taken the answer is 8. With 1 and 9999 taken, the
  // search below gives 2.
  if (highest < kMaxScreenshotNumber) return highest + 1;
  for (int n = 1; n <= kMaxScreenshotNumber; ++n) {
    if (!taken[static_cast<std::size_t>(n)]) return n;
  }
  return std::nullopt;
}

}  // namespace frontends
