// The mouse pointer the window draws over the frame: an arrow in frame
// pixels, white with a black outline, its hotspot at the tip. It lives only
// in the window's picture, never in display memory.
#pragma once

namespace frontends {

inline constexpr int kArrowWidth = 11;
inline constexpr int kArrowHeight = 16;
// The pixel of the arrow that sits on the pointer position.
inline constexpr int kArrowHotX = 0;
inline constexpr int kArrowHotY = 0;

enum class ArrowPixel { Clear, Outline, Fill };

// The arrow's pixel at (x, y); Clear outside the bitmap.
ArrowPixel arrow_pixel(int x, int y);

}  // namespace frontends
