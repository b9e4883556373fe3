// The names screenshots take in the working folder: paint13-NNNN.png (the
// frame) and paint13-NNNN-4x3.png (its 4:3 copy), NNNN from 0001 to 9999.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frontends {

inline constexpr int kMaxScreenshotNumber = 9999;

struct ScreenshotNames {
  std::string frame;
  std::string four_by_three;
};

ScreenshotNames screenshot_names(int number);

// The number a new pair takes in a folder holding files named `existing`:
// one past the highest number either name of a pair has, so that the
// numbers follow the order the shots were taken in; once 9999 is taken,
// the lowest number neither name uses. Empty when every number is taken.
std::optional<int> next_screenshot_number(const std::vector<std::string>& existing);

}  // namespace frontends
