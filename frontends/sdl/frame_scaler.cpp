// FrameScaler (frame_scaler.h): where each frame column and row starts in
// the output, and the copy of a rectangle a frame row at a time.
#include "frontends/sdl/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace pc::window {

namespace {

// starts[i]: the first of `size` output pixels whose centre falls on frame
// pixel i or later, of `frame_size`; starts[frame_size] = size.
std::vector<int> starts_of(int size, int frame_size) {
  std::vector<int> starts(static_cast<std::size_t>(frame_size) + 1, size);
  int next = 0;
  for (int d = 0; d < size; ++d) {
    const long long shown = (2LL * d + 1) * frame_size / (2LL * size);
    while (next <= shown && next < frame_size) starts[static_cast<std::size_t>(next++)] = d;
  }
  return starts;
}

}  // namespace

void FrameScaler::lay_out(const Rect& frame) {
  frame_ = frame;
  column_start_ = starts_of(std::max(frame.w, 0), static_cast<int>(pc::kScreenWidth));
  row_start_ = starts_of(std::max(frame.h, 0), static_cast<int>(pc::kScreenHeight));
}

Rect FrameScaler::output_rect(const Rect& r) const {
  if (column_start_.empty() || r.w <= 0 || r.h <= 0) return {};
  const int x0 = column_start_[static_cast<std::size_t>(r.x)];
  const int x1 = column_start_[static_cast<std::size_t>(r.x + r.w)];
  const int y0 = row_start_[static_cast<std::size_t>(r.y)];
  const int y1 = row_start_[static_cast<std::size_t>(r.y + r.h)];
  return {frame_.x + x0, frame_.y + y0, x1 - x0, y1 - y0};
}

void FrameScaler::copy(const Picture& picture, const Rect& r, const Output& output,
                       std::uint32_t keep) const {
  const Rect out = output_rect(r);
  // The part of it inside the output.
  const int x0 = std::max(out.x, 0);
  const int x1 = std::min(out.x + out.w, output.width);
  if (x0 >= x1) return;
  row_.resize(static_cast<std::size_t>(out.w));
  for (int sy = r.y; sy < r.y + r.h; ++sy) {
    const int y0 = std::max(frame_.y + row_start_[static_cast<std::size_t>(sy)], 0);
    const int y1 = std::min(frame_.y + row_start_[static_cast<std::size_t>(sy) + 1], output.height);
    if (y0 >= y1) continue;
    const std::uint32_t* from = picture.data() + static_cast<std::size_t>(sy) * pc::kScreenWidth;
    std::uint32_t* to = row_.data();
    for (int sx = r.x; sx < r.x + r.w; ++sx) {
      const std::uint32_t value = from[sx] & keep;
      const int n = column_start_[static_cast<std::size_t>(sx) + 1] -
                    column_start_[static_cast<std::size_t>(sx)];
      for (int k = 0; k < n; ++k) *to++ = value;
    }
    const std::size_t bytes = static_cast<std::size_t>(x1 - x0) * sizeof(std::uint32_t);
    for (int y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(output.pixels) +
                                                    static_cast<std::size_t>(y) * output.pitch);
      std::memcpy(line + x0, row_.data() + (x0 - out.x), bytes);
    }
  }
}

}  // namespace pc::window
