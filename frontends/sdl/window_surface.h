// The window's picture drawn straight into the window's own surface, which
// keeps what it was last given: a present scales and sends to the window
// system only the rectangles of the frame that changed (picture_changes.h),
// so that its cost follows the pixels that changed (a cell painted, the
// pointer moved) rather than the size of the window. The frame is scaled by
// the rule of frontends/sdl/frame_scaler.h, the same for a part as for the
// whole.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frontends/common/frame_picture.h"
#include "frontends/sdl/frame_scaler.h"
#include "frontends/sdl/picture_changes.h"

namespace pc::window {

class WindowSurface {
 public:
  // The whole window: black around the frame at `frame`, the frame scaled
  // into it. False when the window has no surface.
  bool present_whole(SDL_Window* window, const frontends::Rect& frame,
                     const frontends::Picture& picture);
  // Only `changes`, the rectangles in which `picture` differs from the one
  // presented last; the whole window when nothing was presented yet, the
  // frame has moved or the window's surface is another one.
  bool present_changes(SDL_Window* window, const frontends::Rect& frame,
                       const frontends::Picture& picture, const ChangedRects& changes);

 private:
  // Copies frame rectangle `r` into the surface; false when the surface
  // takes pixels of no format that can be converted to.
  bool copy(SDL_Surface* surface, const frontends::Picture& picture, const frontends::Rect& r);

  FrameScaler scaler_;
  bool have_shown_ = false;         // the surface shows the picture last given
  SDL_Surface* surface_ = nullptr;  // the surface that shows it
  // For a surface whose pixels are not 0x..RRGGBB words: the scaled frame
  // in those words, converted from there.
  std::vector<std::uint32_t> staging_;
};

}  // namespace pc::window
