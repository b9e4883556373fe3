// Where two frame pictures differ, as a few rectangles of frame pixels, so
// that a front end can send only those to the screen: the cost of a cell
// painted or the pointer moved stays that of the pixels that changed,
// whatever the size of the window.
#pragma once

#include <cstddef>

#include "frontends/common/frame_picture.h"

namespace pc::window {

using frontends::Picture;
using frontends::Rect;

// At most this many rectangles come back; more changes than that are
// joined into their bounding rectangles.
inline constexpr std::size_t kMostChangedRects = 16;

struct ChangedRects {
  Rect rects[kMostChangedRects];  // in frame pixels, none overlapping
  std::size_t count = 0;          // 0: the pictures are the same
};

// The rectangles that hold every pixel in which `before` and `now` differ.
// Each band of kChangeBandRows rows contributes the span from its first to
// its last changed pixel; bands that follow one another with overlapping
// spans join into one rectangle.
inline constexpr int kChangeBandRows = 8;
ChangedRects changed_rects(const Picture& before, const Picture& now);

}  // namespace pc::window
