// The frame picture copied into a front end's own output pixels at the
// frame's place, scaled by the rule of frame_point: each output pixel shows
// the frame pixel under its centre. A rectangle of the frame lands on the
// output pixels that show it and nowhere else, so that copying only what
// changed gives the same output as copying the whole frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontends/common/frame_picture.h"

namespace pc::window {

using frontends::Picture;
using frontends::Rect;

class FrameScaler {
 public:
  // The frame at `frame` in output pixels (fit_frame's rectangle).
  void lay_out(const Rect& frame);
  const Rect& frame() const { return frame_; }

  // The output pixels that show frame rectangle `r`.
  Rect output_rect(const Rect& r) const;

  // An output of 32-bit pixels: `width` x `height`, rows `pitch` bytes apart.
  struct Output {
    void* pixels = nullptr;
    std::size_t pitch = 0;
    int width = 0;
    int height = 0;
  };

  // Copies frame rectangle `r` of `picture` to the output pixels that show
  // it (those inside the output), each pixel ANDed with `keep` (0x00FFFFFF
  // for an output whose top byte is unused).
  void copy(const Picture& picture, const Rect& r, const Output& output,
            std::uint32_t keep = 0xFFFFFFFFu) const;

 private:
  Rect frame_;
  // The first output column (row), from the frame's left (top) edge, that
  // shows frame column (row) i; one past the last at index 320 (200).
  std::vector<int> column_start_;
  std::vector<int> row_start_;
  mutable std::vector<std::uint32_t> row_;  // one frame row, scaled
};

}  // namespace pc::window
