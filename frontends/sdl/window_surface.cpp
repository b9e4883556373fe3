// WindowSurface (window_surface.h): the whole window or its changed
// rectangles scaled into the window's surface and sent to the window system.
#include "frontends/sdl/window_surface.h"

namespace pc::window {

namespace {

// In the frame's own pixels, not the window's; the scaler turns it into window pixels.
constexpr frontends::Rect kWholeFrame{0, 0, static_cast<int>(kScreenWidth),
                                      static_cast<int>(kScreenHeight)};

// A surface of 0x..RRGGBB words, which the frame's pixels go into as they are.
bool takes_words(const SDL_PixelFormat& format) {
  // The masks apply to whole 32-bit words, so the test holds for either byte order. Alpha is not
  // tested here, as copy() deals with the top byte.
  return format.BytesPerPixel == 4 && format.Rmask == 0x00FF0000u && format.Gmask == 0x0000FF00u &&
         format.Bmask == 0x000000FFu;
}

bool same(const frontends::Rect& a, const frontends::Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

bool WindowSurface::copy(SDL_Surface* surface, const frontends::Picture& picture,
                         const frontends::Rect& r) {
  if (takes_words(*surface->format)) {
    // A surface without alpha leaves its top byte 0, as a blit into it does.
    const std::uint32_t keep = surface->format->Amask != 0 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    scaler_.copy(
        picture, r,
        {surface->pixels, static_cast<std::size_t>(surface->pitch), surface->w, surface->h}, keep);
    return true;
  }
  // As large as the whole surface, so that a pixel has the same coordinates in both; only the part
  // scaled for this rectangle is converted below.
  staging_.resize(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
  const std::size_t pitch = static_cast<std::size_t>(surface->w) * sizeof(std::uint32_t);
  scaler_.copy(picture, r, {staging_.data(), pitch, surface->w, surface->h});
  frontends::Rect out = scaler_.output_rect(r);
  SDL_Rect clip{out.x, out.y, out.w, out.h};
  const SDL_Rect bounds{0, 0, surface->w, surface->h};
  // The scaled rectangle can reach past the window's edges. If no part of it is inside, there is
  // nothing to convert, and that counts as success.
  if (SDL_IntersectRect(&clip, &bounds, &clip) == SDL_FALSE) return true;
  // The source offset counts words, the target offset bytes: for a clip at (10, 2) on a surface
  // 640 wide with 2-byte pixels and a pitch of 1280, they are 1290 words and 2580 bytes.
  const std::uint32_t* from =
      staging_.data() + static_cast<std::size_t>(clip.y) * surface->w + clip.x;
  auto* to = static_cast<std::uint8_t*>(surface->pixels) +
             static_cast<std::size_t>(clip.y) * static_cast<std::size_t>(surface->pitch) +
             static_cast<std::size_t>(clip.x) * surface->format->BytesPerPixel;
  return SDL_ConvertPixels(clip.w, clip.h, SDL_PIXELFORMAT_ARGB8888, from, static_cast<int>(pitch),
                           surface->format->format, to, surface->pitch) == 0;
}

bool WindowSurface::present_whole(SDL_Window* window, const frontends::Rect& frame,
                                  const frontends::Picture& picture) {
  // Cleared first, so that after any early return the next present draws the whole window again.
  have_shown_ = false;
  SDL_Surface* const surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  scaler_.lay_out(frame);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  const bool copied = copy(surface, picture, kWholeFrame);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!copied || SDL_UpdateWindowSurface(window) != 0) return false;
  have_shown_ = true;
  surface_ = surface;
  return true;
}

bool WindowSurface::present_changes(SDL_Window* window, const frontends::Rect& frame,
                                    const frontends::Picture& picture,
                                    const ChangedRects& changes) {
  SDL_Surface* const surface = SDL_GetWindowSurface(window);
  // SDL replaces the surface when the window is resized, and the new one does not hold the old
  // picture. The pointer kept is only compared, not followed.
  if (!have_shown_ || surface != surface_ || surface == nullptr || !same(frame, scaler_.frame())) {
    return present_whole(window, frame, picture);
  }
  if (changes.count == 0) return true;
  // Room for kMostChangedRects, which changes.count must not exceed.
  SDL_Rect sent[kMostChangedRects];
  int count = 0;
  const SDL_Rect bounds{0, 0, surface->w, surface->h};
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  bool copied = true;
  for (std::size_t i = 0; i < changes.count; ++i) {
    copied = copied && copy(surface, picture, changes.rects[i]);
    const frontends::Rect out = scaler_.output_rect(changes.rects[i]);
    const SDL_Rect shown{out.x, out.y, out.w, out.h};
    // The slot is counted only if something of it is visible; otherwise the next rectangle
    // overwrites it.
    if (SDL_IntersectRect(&shown, &bounds, &sent[count]) == SDL_TRUE) ++count;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!copied || (count > 0 && SDL_UpdateWindowSurfaceRects(window, sent, count) != 0)) {
    // The surface may now hold part of the changes, so it no longer counts as showing a known
    // picture.
    have_shown_ = false;
    return false;
  }
  return true;
}

}  // namespace pc::window
