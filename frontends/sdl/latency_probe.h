// The window's latency as bench/measure_window.sh reads it from stderr
// (PAINT13_REPORT_FIRST_FRAME set): the time from the program's start to
// its first present, and for each press of the left button the time until
// a present shows a changed display memory.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

#include "platform/machine.h"

namespace pc::window {

class LatencyProbe {
 public:
  explicit LatencyProbe(std::chrono::steady_clock::time_point process_start)
      : process_start_(process_start) {}

  // A press of the left button, with SDL's time stamp of it.
  void left_press(std::uint32_t sdl_ticks);
  // The window presented its picture at `at`.
  void presented(std::chrono::steady_clock::time_point at);

 private:
  std::chrono::steady_clock::time_point process_start_;
  bool first_frame_told_ = false;
  // A press waiting to be seen on screen: its time stamp, and display
  // memory as it was then.
  bool click_pending_ = false;
  std::uint32_t click_ticks_ = 0;
  std::array<std::uint8_t, kScreenBytes> vram_at_click_{};
};

}  // namespace pc::window
