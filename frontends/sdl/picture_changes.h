// Where the frame the machine shows now differs from the one a front end
// last showed, as a few rectangles of frame pixels, so that it can compose
// and send only those: the cost of a cell painted or the pointer moved
// stays that of the pixels that changed, whatever the size of the window.
#pragma once

#include <cstddef>

#include "frontends/common/frame_picture.h"
#include "platform/machine.h"

namespace pc::window {

using frontends::Picture;
using frontends::Rect;

// At most this many rectangles come back; more changes than that are
// joined into their bounding rectangles.
inline constexpr std::size_t kMostChangedRects = 16;

struct ChangedRects {
  Rect rects[kMostChangedRects];  // in frame pixels, none overlapping
  std::size_t count = 0;          // 0: the frame shows the same
};

// The rectangles that hold every frame pixel whose colour differs between
// what `shown` kept and what `now` shows: the display memory that changed,
// and the pointer's arrow at its old and its new place when it moved,
// appeared or went; the whole frame when the mode or the DAC changed.
// Each band of kChangeBandRows rows contributes the span from its first to
// its last changed pixel; bands that follow one another with overlapping
// spans join into one rectangle.
inline constexpr int kChangeBandRows = 8;
ChangedRects frame_changes(const frontends::ShownFrame& shown, const pc::Machine& now);

}  // namespace pc::window
