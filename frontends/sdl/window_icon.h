// The window's icon: the program's icon picture, each pixel made a square
// of kWindowIconScale x kWindowIconScale so that it stays crisp wherever
// the window manager shows it.
#pragma once

#include <SDL.h>

namespace pc::window {

inline constexpr int kWindowIconScale = 4;

// The icon as a new RGBA surface (the caller frees it); null when SDL
// cannot make one.
SDL_Surface* make_window_icon();

// Gives the window its icon; a window without one keeps the default.
void set_window_icon(SDL_Window* window);

}  // namespace pc::window
