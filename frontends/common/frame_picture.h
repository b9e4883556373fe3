// What a front end shows, worked out without any host library: where the 320 x 200 frame
// sits in the window (a whole-number scale, centred, black bars around it),
// which frame pixel a window position falls on, and the frame's colours
// with the pointer drawn over them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine.h"

namespace frontends {

// A rectangle in output pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The scaling rule of every front end that shows the frame. At a
// whole-number scale s the frame is 320s x 200s output pixels, or with
// `aspect` 320s x 240s (each pixel 1.2 times as tall as wide, as on a 4:3
// monitor).

// The frame at scale s (at least 1), at (0, 0).
Rect scaled_frame(int scale, bool aspect);
// The largest whole-number scale (at least 1) at which the frame fits an
// output of out_w x out_h.
int fit_scale(int out_w, int out_h, bool aspect);
// The frame at that scale, centred in the output (black bars around it).
Rect fit_frame(int out_w, int out_h, bool aspect);

// The frame pixel shown at output position (x, y) (the one under the
// output pixel's centre), clamped to the frame.
struct FramePoint {
  int x = 0;
  int y = 0;
};
FramePoint frame_point(const Rect& frame, int x, int y);

// The same rule where the output is laid out in units of `ratio` output
// pixels each, as a web page is laid out in CSS pixels of
// devicePixelRatio device pixels: the scale is a whole number of output
// pixels per frame pixel, so that each frame pixel is an equal square
// whatever the ratio (125 %, 150 %...).
struct UnitFrame {
  Rect pixels;    // the frame in output pixels, from the output's origin
  int scale = 1;  // output pixels per frame pixel
  double x = 0;   // the frame in units: its corner from the box's corner,
  double y = 0;   // on a whole output pixel
  double w = 0;
  double h = 0;
};
// The frame fitted to the box at (left, top) of width x height units, the
// units measured from an origin that lies on an output pixel's corner (a
// page's viewport): the box counts as the output pixels wholly inside it,
// and the frame is centred on whole output pixels in them. A ratio that is
// not a positive number counts as 1.
UnitFrame fit_frame_in_units(double left, double top, double width, double height, double ratio,
                             bool aspect);
// The frame pixel under the point (x, y) units from the frame's top-left
// corner, as frame_point finds it for the output pixel there.
FramePoint frame_point_in_units(const UnitFrame& frame, double ratio, double x, double y);

// A DAC entry's 6-bit level as an 8-bit one: 0 -> 0, 63 -> 255.
constexpr std::uint8_t dac_to_8bit(std::uint8_t v) {
  v &= 0x3F;
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

// The frame as 0xAARRGGBB pixels, row by row.
using Picture = std::array<std::uint32_t, pc::kScreenBytes>;

// Paints `out` from the machine: display memory through the DAC while the
// machine is in mode 13h (black otherwise), then the pointer over it while
// the driver shows it. The machine is not changed.
void compose_picture(const pc::Machine& m, Picture& out);
// The same for the pixels of `part` alone (clipped to the frame); the rest
// of `out` is left as it was.
void compose_picture_part(const pc::Machine& m, Picture& out, const Rect& part);
// The frame pixels that the pointer's arrow covers with its hotspot on
// frame pixel (x, y), clipped to the frame (empty when wholly outside).
Rect arrow_rect(int x, int y);

// What a front end last showed of the machine: display memory, the DAC, the
// mode and the pointer. A front end presents only when the machine differs.
class ShownFrame {
 public:
  // True when presenting now would show something else than was kept:
  // the mode, the DAC or display memory (in mode 13h), or the pointer's
  // visibility or screen position.
  bool differs_from(const pc::Machine& m) const;
  // Keeps what the machine shows now.
  void keep(const pc::Machine& m);

  // What was kept: the mode, the DAC and display memory, and where the
  // pointer was (frame pixels), if it was shown.
  pc::VideoMode mode() const { return mode_; }
  const std::array<std::uint8_t, 768>& dac() const { return dac_; }
  const std::array<std::uint8_t, pc::kScreenBytes>& vram() const { return vram_; }
  bool pointer_shown() const { return pointer_; }
  int pointer_x() const { return pointer_x2_ / 2; }
  int pointer_y() const { return pointer_y_; }

 private:
  std::array<std::uint8_t, pc::kScreenBytes> vram_{};
  std::array<std::uint8_t, 768> dac_{};
  pc::VideoMode mode_ = pc::VideoMode::Text80;
  bool pointer_ = false;
  int pointer_x2_ = 0;
  int pointer_y_ = 0;
};

}  // namespace frontends
