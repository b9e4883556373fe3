/* The least an SDL2 window program can do, as a floor for the window's
 * figures: a window as large as paint13's (960 x 600, its size at scale 3,
 * or WIDTH x HEIGHT), the same software renderer, an event loop that sleeps in SDL_WaitEvent, a small square
 * drawn under the pointer on every motion, and the whole window in another
 * colour on every press of the left button.
 *
 *   cc -O2 minimal_window.c $(sdl2-config --cflags --libs) -o minimal_window
 *   minimal_window [WIDTH HEIGHT]
 *
 * Reports on stderr as paint13 does with PAINT13_REPORT_FIRST_FRAME set:
 * "minimal_window: first frame after N ms" (from the start of main) and,
 * for each press, "minimal_window: click shown after N ms" (from the
 * press's SDL time stamp to the end of the present that shows it). */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void draw(SDL_Renderer* renderer, Uint8 shade, int pointer_x, int pointer_y) {
  SDL_Rect square;
  SDL_SetRenderDrawColor(renderer, shade, (Uint8)(255 - shade), 128, 255);
  SDL_RenderClear(renderer);
  square.x = pointer_x - 6;
  square.y = pointer_y - 6;
  square.w = 12;
  square.h = 12;
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  SDL_RenderFillRect(renderer, &square);
  SDL_RenderPresent(renderer);
}

int main(int argc, char** argv) {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Event event;
  Uint8 shade = 0;
  int pointer_x = 0;
  int pointer_y = 0;
  Uint32 start;
  int width = 960;
  int height = 600;
  if (argc == 3) {
    width = atoi(argv[1]);
    height = atoi(argv[2]);
  }
  if (width < 1 || height < 1 || width > 16384 || height > 16384) {
    fprintf(stderr, "minimal_window: usage: minimal_window [WIDTH HEIGHT]\n");
    return 2;
  }

  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    return 1;
  }
  start = SDL_GetTicks();
  window = SDL_CreateWindow("minimal_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                            height, 0);
  renderer = window != NULL ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : NULL;
  if (renderer == NULL) {
    fprintf(stderr, "minimal_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  draw(renderer, shade, pointer_x, pointer_y);
  fprintf(stderr, "minimal_window: first frame after %u ms\n", (unsigned)(SDL_GetTicks() - start));

  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_MOUSEMOTION) {
      pointer_x = event.motion.x;
      pointer_y = event.motion.y;
      draw(renderer, shade, pointer_x, pointer_y);
    } else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
      shade = (Uint8)(shade + 37);
      draw(renderer, shade, pointer_x, pointer_y);
      fprintf(stderr, "minimal_window: click shown after %u ms\n",
              (unsigned)(SDL_GetTicks() - event.button.timestamp));
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      draw(renderer, shade, pointer_x, pointer_y);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
