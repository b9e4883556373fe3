// changed_rects (picture_changes.h): the picture compared a band of rows
// at a time, the changed span of each band, and the spans joined.
#include "frontends/sdl/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace pc::window {

namespace {

constexpr int kWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kHeight = static_cast<int>(pc::kScreenHeight);

// The columns [first, last] in which row y differs, or false when it does not.
bool changed_span(const Picture& before, const Picture& now, int y, int& first, int& last) {
  const std::uint32_t* a = before.data() + static_cast<std::size_t>(y) * kWidth;
  const std::uint32_t* b = now.data() + static_cast<std::size_t>(y) * kWidth;
  if (std::memcmp(a, b, kWidth * sizeof(std::uint32_t)) == 0) return false;
  int x0 = 0;
  while (a[x0] == b[x0]) ++x0;
  int x1 = kWidth - 1;
  while (a[x1] == b[x1]) --x1;
  first = x0;
  last = x1;
  return true;
}

bool overlap(const Rect& r, int first, int last) { return first < r.x + r.w && last >= r.x; }

// The bounding rectangle of a and b.
Rect join(const Rect& a, const Rect& b) {
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w);
  const int y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

ChangedRects changed_rects(const Picture& before, const Picture& now) {
  ChangedRects out;
  // The rectangle that the band before ended, open for the next band.
  std::size_t open = kMostChangedRects;
  for (int y0 = 0; y0 < kHeight; y0 += kChangeBandRows) {
    const int y1 = std::min(y0 + kChangeBandRows, kHeight);
    int first = kWidth;
    int last = -1;
    for (int y = y0; y < y1; ++y) {
      int f = 0;
      int l = 0;
      if (changed_span(before, now, y, f, l)) {
        first = std::min(first, f);
        last = std::max(last, l);
      }
    }
    // Each rectangle ends at the band before the one that starts the
    // next (or takes in every band after it), so none overlap.
    if (last < 0) {
      open = kMostChangedRects;
      continue;
    }
    const Rect band{first, y0, last - first + 1, y1 - y0};
    if (open < out.count && overlap(out.rects[open], first, last)) {
      out.rects[open] = join(out.rects[open], band);
    } else if (out.count < kMostChangedRects) {
      open = out.count;
      out.rects[out.count++] = band;
    } else {
      // No room left: the last rectangle takes the band in.
      open = out.count - 1;
      out.rects[open] = join(out.rects[open], band);
    }
  }
  return out;
}

}  // namespace pc::window
