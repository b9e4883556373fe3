/*
 * Places the 320 x 200 frame in an output, maps output positions back to frame pixels, and paints
 * the frame from the machine's state. Fitting runs from fit_scale through scaled_frame to
 * fit_frame. The variants in units first convert to whole output pixels and then use the same
 * functions, so that both layouts follow one rule. Painting goes through compose_picture_part, for
 * the whole frame too. ShownFrame holds a copy of the machine's state: keep stores it, and
 * differs_from compares the machine with the last copy.
 */
#include "frontends/common/frame_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontends/common/pointer_arrow.h"

namespace frontends {

namespace {

constexpr int kWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kHeight = static_cast<int>(pc::kScreenHeight);
constexpr int kAspectHeight = 240;  // 320 x 200 stretched to 4:3
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

}  // namespace

Rect scaled_frame(int scale, bool aspect) {
  scale = std::max(1, scale);
  Rect r;
  r.w = kWidth * scale;
  r.h = (aspect ? kAspectHeight : kHeight) * scale;
  return r;
}

// Both divisions drop the remainder and the smaller result wins: 1000 x 700 with aspect gives
// min(1000 / 320, 700 / 240) = min(3, 2) = 2. An output smaller than the frame gives 0, raised to
// 1, so the frame then overhangs it.
int fit_scale(int out_w, int out_h, bool aspect) {
  const Rect one = scaled_frame(1, aspect);
  return std::max(1, std::min(out_w / one.w, out_h / one.h));
}

Rect fit_frame(int out_w, int out_h, bool aspect) {
  Rect r = scaled_frame(fit_scale(out_w, out_h, aspect), aspect);
  // Negative when the frame overhangs: an output 300 wide puts a 320-wide frame at -10, cut
  // equally on both sides.
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

FramePoint frame_point(const Rect& frame, int x, int y) {
  if (frame.w <= 0 || frame.h <= 0) return {};
  // The frame pixel that the output pixel's centre falls on, as the scaled
  // picture samples it: (x + 1/2) * 320 / w, floored (so that positions left
  // of or above the frame clamp to 0).
  const auto floor_div = [](long long a, long long b) {
    // Integer division cuts toward zero, so a negative a is negated and rounded up instead: -1
    // over 640 gives -(640 / 640) = -1.
    return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
  };
  FramePoint p;
  // Both sides are doubled to keep the half pixel in integers: at w = 640, the position 3 pixels
  // into the frame gives 7 * 320 / 1280 = 1.
  p.x = floor_div((2LL * (x - frame.x) + 1) * kWidth, 2LL * frame.w);
  p.y = floor_div((2LL * (y - frame.y) + 1) * kHeight, 2LL * frame.h);
  p.x = std::clamp(p.x, 0, kWidth - 1);
  p.y = std::clamp(p.y, 0, kHeight - 1);
  return p;
}

namespace {

double usable_ratio(double ratio) { return std::isfinite(ratio) && ratio > 0 ? ratio : 1.0; }

// A length in units as output pixels, rounded down or up; a product that
// misses a whole number by rounding error alone counts as that number.
constexpr double kNearWhole = 1e-6;
long long pixels_down(double units, double ratio) {
  // The clamp keeps huge products within the range of the cast.
  return static_cast<long long>(std::floor(std::clamp(units * ratio, -1e9, 1e9) + kNearWhole));
}
long long pixels_up(double units, double ratio) {
  return static_cast<long long>(std::ceil(std::clamp(units * ratio, -1e9, 1e9) - kNearWhole));
}

}  // namespace

UnitFrame fit_frame_in_units(double left, double top, double width, double height, double ratio,
                             bool aspect) {
  ratio = usable_ratio(ratio);
  // The box's edges are rounded inward: left 10.3 and width 700 at ratio 1.5 run from 15.45 to
  // 1065.45, so pixels 16 to 1065 count, a span of 1049.
  const long long box_left = pixels_up(left, ratio);
  const long long box_top = pixels_up(top, ratio);
  const auto span = [](long long from, long long to) {
    // A box with no whole pixel inside can end before it begins; its span becomes 0.
    return static_cast<int>(std::clamp(to - from, 0LL, 1LL << 24));
  };
  const int out_w = span(box_left, pixels_down(left + width, ratio));
  const int out_h = span(box_top, pixels_down(top + height, ratio));

  UnitFrame f;
  f.scale = fit_scale(out_w, out_h, aspect);
  f.pixels = fit_frame(out_w, out_h, aspect);
  // fit_frame centres within the box, so the box's own corner is added to measure from the origin.
  f.pixels.x += static_cast<int>(box_left);
  f.pixels.y += static_cast<int>(box_top);
  f.x = f.pixels.x / ratio - left;
  f.y = f.pixels.y / ratio - top;
  f.w = f.pixels.w / ratio;
  f.h = f.pixels.h / ratio;
  return f;
}

FramePoint frame_point_in_units(const UnitFrame& frame, double ratio, double x, double y) {
  ratio = usable_ratio(ratio);
  // x and y already start at the frame's corner, so the frame's offset must not be subtracted
  // again.
  const Rect at_origin{0, 0, frame.pixels.w, frame.pixels.h};
  // Far-off points clamp to the frame's edge anyway.
  const auto pixel = [ratio](double v) {
    return static_cast<int>(std::clamp(pixels_down(v, ratio), -(1LL << 24), 1LL << 24));
  };
  return frame_point(at_origin, pixel(x), pixel(y));
}

Rect arrow_rect(int x, int y) {
  const int left = std::max(x - kArrowHotX, 0);
  const int top = std::max(y - kArrowHotY, 0);
  const int right = std::min(x - kArrowHotX + kArrowWidth, kWidth);
  const int bottom = std::min(y - kArrowHotY + kArrowHeight, kHeight);
  if (left >= right || top >= bottom) return {};
  return {left, top, right - left, bottom - top};
}

void compose_picture(const pc::Machine& m, Picture& out) {
  compose_picture_part(m, out, {0, 0, kWidth, kHeight});
}

void compose_picture_part(const pc::Machine& m, Picture& out, const Rect& part) {
  const int x0 = std::max(part.x, 0);
  const int y0 = std::max(part.y, 0);
  const int x1 = std::min(part.x + part.w, kWidth);
  const int y1 = std::min(part.y + part.h, kHeight);
  if (x0 >= x1 || y0 >= y1) return;
  // Returning here also leaves the pointer undrawn outside mode 13h.
  if (m.mode != pc::VideoMode::Vga256) {
    for (int y = y0; y < y1; ++y) {
      std::fill_n(out.begin() + y * kWidth + x0, x1 - x0, kBlack);
    }
    return;
  }
  std::array<std::uint32_t, 256> colour{};
  for (std::size_t i = 0; i < colour.size(); ++i) {
    const std::uint32_t r = dac_to_8bit(m.dac[3 * i]);
    const std::uint32_t g = dac_to_8bit(m.dac[3 * i + 1]);
    const std::uint32_t b = dac_to_8bit(m.dac[3 * i + 2]);
    // kBlack supplies the opaque alpha byte: DAC levels 63, 0, 0 become 0xFFFF0000.
    colour[i] = kBlack | (r << 16) | (g << 8) | b;
  }
  for (int y = y0; y < y1; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kWidth;
    for (auto i = row + static_cast<std::size_t>(x0); i < row + static_cast<std::size_t>(x1); ++i) {
      out[i] = colour[m.vram[i]];
    }
  }

  if (m.pointer_level < 0) return;
  // mouse_x2 counts two steps per frame pixel. left and top may be negative near the edges; the
  // loops' bounds keep arrow_pixel's arguments inside the arrow.
  const int left = m.mouse_x2 / 2 - kArrowHotX;
  const int top = m.mouse_y - kArrowHotY;
  for (int y = std::max(top, y0); y < std::min(top + kArrowHeight, y1); ++y) {
    for (int x = std::max(left, x0); x < std::min(left + kArrowWidth, x1); ++x) {
      const ArrowPixel p = arrow_pixel(x - left, y - top);
      if (p == ArrowPixel::Clear) continue;
      out[static_cast<std::size_t>(y * kWidth + x)] = p == ArrowPixel::Fill ? kWhite : kBlack;
    }
  }
}

bool ShownFrame::differs_from(const pc::Machine& m) const {
  if (m.mode != mode_) return true;
  if (m.mode != pc::VideoMode::Vga256) return false;  // shown black, whatever memory holds
  const bool pointer = m.pointer_level >= 0;
  if (pointer != pointer_) return true;
  // Halves are compared because a move from 100 to 101 stays on frame pixel 50 and changes nothing
  // on screen.
  if (pointer && (m.mouse_x2 / 2 != pointer_x2_ / 2 || m.mouse_y != pointer_y_)) return true;
  return std::memcmp(m.dac.data(), dac_.data(), dac_.size()) != 0 ||
         std::memcmp(m.vram.data(), vram_.data(), vram_.size()) != 0;
}

// Call this with the machine as it was presented: a change made in between would be stored as
// shown, and differs_from would not report it.
void ShownFrame::keep(const pc::Machine& m) {
  mode_ = m.mode;
  pointer_ = m.pointer_level >= 0;
  pointer_x2_ = m.mouse_x2;
  pointer_y_ = m.mouse_y;
  std::memcpy(dac_.data(), m.dac.data(), dac_.size());
  std::memcpy(vram_.data(), m.vram.data(), vram_.size());
}

}  // namespace frontends
