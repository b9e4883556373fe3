// frame_changes (picture_changes.h): display memory compared a band of rows
// at a time, the pointer's old and new places added to the rows they
// cover, the changed span of each band, and the spans joined.
#include "frontends/sdl/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace pc::window {

namespace {

constexpr int kWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kHeight = static_cast<int>(pc::kScreenHeight);

// The columns [first, last] in which row y of the two frames' display
// memory differs, widened to take them in; nothing when it does not differ.
void widen_by_row(const std::uint8_t* before, const std::uint8_t* now, int y, int& first,
                  int& last) {
  const std::uint8_t* a = before + static_cast<std::size_t>(y) * kWidth;
  const std::uint8_t* b = now + static_cast<std::size_t>(y) * kWidth;
  if (std::memcmp(a, b, kWidth) == 0) return;
  int x0 = 0;
  while (a[x0] == b[x0]) ++x0;
  int x1 = kWidth - 1;
  while (a[x1] == b[x1]) --x1;
  first = std::min(first, x0);
  last = std::max(last, x1);
}

// The same for a rectangle of pixels that changed (the pointer's arrow).
void widen_by_rect(const Rect& r, int y0, int y1, int& first, int& last) {
  if (r.w <= 0 || r.h <= 0 || r.y >= y1 || r.y + r.h <= y0) return;
  first = std::min(first, r.x);
  last = std::max(last, r.x + r.w - 1);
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

ChangedRects whole_frame() {
  ChangedRects out;
  out.rects[0] = {0, 0, kWidth, kHeight};
  out.count = 1;
  return out;
}

}  // namespace

ChangedRects frame_changes(const frontends::ShownFrame& shown, const pc::Machine& now) {
  if (now.mode != shown.mode()) return whole_frame();
  if (now.mode != pc::VideoMode::Vga256) return {};  // black, whatever memory holds
  if (std::memcmp(now.dac.data(), shown.dac().data(), now.dac.size()) != 0) return whole_frame();
  // The pointer's arrow where it was and where it is, when that changed.
  const bool pointer = now.pointer_level >= 0;
  const int x = now.mouse_x2 / 2;
  const int y = now.mouse_y;
  Rect arrow_before;
  Rect arrow_now;
  if (pointer != shown.pointer_shown() || x != shown.pointer_x() || y != shown.pointer_y()) {
    if (shown.pointer_shown())
      arrow_before = frontends::arrow_rect(shown.pointer_x(), shown.pointer_y());
    if (pointer) arrow_now = frontends::arrow_rect(x, y);
  }

  ChangedRects out;
  // The rectangle that the band before ended, open for the next band.
  std::size_t open = kMostChangedRects;
  for (int y0 = 0; y0 < kHeight; y0 += kChangeBandRows) {
    const int y1 = std::min(y0 + kChangeBandRows, kHeight);
    int first = kWidth;
    int last = -1;
    for (int row = y0; row < y1; ++row) {
      widen_by_row(shown.vram().data(), now.vram.data(), row, first, last);
    }
    widen_by_rect(arrow_before, y0, y1, first, last);
    widen_by_rect(arrow_now, y0, y1, first, last);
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
