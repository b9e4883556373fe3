// The latency probe's two reports, timed with SDL's clock for the press
// and the steady clock for the first frame.
#include "frontends/sdl/latency_probe.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace pc::window {

void LatencyProbe::left_press(std::uint32_t sdl_ticks) {
  click_pending_ = true;
  click_ticks_ = sdl_ticks;
  std::memcpy(vram_at_click_.data(), machine().vram.data(), vram_at_click_.size());
}

void LatencyProbe::presented(std::chrono::steady_clock::time_point at) {
  if (click_pending_ &&
      std::memcmp(machine().vram.data(), vram_at_click_.data(), vram_at_click_.size()) != 0) {
    click_pending_ = false;
    std::fprintf(stderr, "paint13: click shown after %u ms\n",
                 static_cast<unsigned>(SDL_GetTicks() - click_ticks_));
  }
  if (!first_frame_told_) {
    first_frame_told_ = true;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(at - process_start_).count();
    std::fprintf(stderr, "paint13: first frame after %lld ms\n", static_cast<long long>(ms));
  }
}

}  // namespace pc::window
