/*
 * Builds an enlarged copy of the generated icon pixels in an SDL surface and gives it to the
 * window.
 */
#include "frontends/sdl/window_icon.h"

#include <cstdint>

#include "window_icon_pixels.h"  // generated from the icon's PIC file

namespace pc::window {

SDL_Surface* make_window_icon() {
  constexpr int kWidth = kWindowIconWidth * kWindowIconScale;
  constexpr int kHeight = kWindowIconHeight * kWindowIconScale;
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) return nullptr;
  SDL_LockSurface(surface);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < kWidth; ++x) {
      // Integer division repeats each source pixel: at scale 4, x from 4 to 7 with y from 0 to 3
      // reads bytes 4 to 7.
      const int from = 4 * ((y / kWindowIconScale) * kWindowIconWidth + x / kWindowIconScale);
      for (int c = 0; c < 4; ++c) row[4 * x + c] = kWindowIconRgba[from + c];
    }
  }
  SDL_UnlockSurface(surface);
  return surface;
}

void set_window_icon(SDL_Window* window) {
  if (window == nullptr) return;
  SDL_Surface* icon = make_window_icon();
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  // SDL has made its own copy by now, so the surface can go.
  SDL_FreeSurface(icon);
}

}  // namespace pc::window
