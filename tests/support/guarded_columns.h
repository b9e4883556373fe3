// Cells kept by columns as the canvas keeps them, each column followed by
// guard bytes that nothing may write, for the tests of the copies and
// codecs that go between a file's rows and the canvas's columns; and a
// byte that depends on its place, with one, two and three digits, so that
// a cell taken from the wrong place shows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

inline std::uint8_t Pattern(int x, int y) {
  return static_cast<std::uint8_t>(x * 7 + y * 13 + (x >> 3));
}

constexpr std::uint8_t kGuard = 0xA5;
constexpr int kGuardBytes = 16;

// `width` columns of `height` cells (none for a height below 1), each cell
// `fill`, each column followed by kGuardBytes of kGuard.
class GuardedColumns {
 public:
  GuardedColumns(int width, int height, std::uint8_t fill) : height_(std::max(height, 0)) {
    for (int cx = 0; cx < width; ++cx) {
      std::vector<std::uint8_t> column(static_cast<std::size_t>(height_), fill);
      column.insert(column.end(), kGuardBytes, kGuard);
      storage_.push_back(std::move(column));
    }
    for (auto& column : storage_) pointers_.push_back(column.data());
  }
  // Every cell (x, y) made Pattern(x, y).
  void FillWithPattern() {
    for (std::size_t cx = 0; cx < storage_.size(); ++cx) {
      for (int cy = 0; cy < height_; ++cy) storage_[cx][cy] = Pattern(static_cast<int>(cx), cy);
    }
  }
  std::uint8_t* const* get() { return pointers_.data(); }
  std::uint8_t at(int cx, int cy) const { return storage_[static_cast<std::size_t>(cx)][cy]; }
  bool guards_intact() const {
    for (const auto& column : storage_) {
      for (int k = 0; k < kGuardBytes; ++k) {
        if (column[static_cast<std::size_t>(height_ + k)] != kGuard) return false;
      }
    }
    return true;
  }

 private:
  int height_;
  std::vector<std::vector<std::uint8_t>> storage_;
  std::vector<std::uint8_t*> pointers_;
};

}  // namespace test_support
