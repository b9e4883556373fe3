/*
 * Copies the machine's display memory and palette into a picture of its own, then hands out rows
 * widened and repeated by the scale factors.
 */
#include "frontends/common/screen_image.h"

#include <cstring>

#include "frontends/common/frame_picture.h"

namespace frontends {

namespace {

constexpr int kFrameWidth = static_cast<int>(pc::kScreenWidth);
constexpr int kFrameHeight = static_cast<int>(pc::kScreenHeight);
// 320 x 200 on a 4:3 monitor: (4 / 320) : (3 / 200) = 5 : 6.
constexpr int kPixelWide = 5;
constexpr int kPixelTall = 6;

}  // namespace

void ScreenImage::row(int y, std::uint8_t* out) const {
  // Several picture rows share one frame row: with scale_y 6, rows 0 to 5 read frame row 0 and row
  // 1199 reads row 199.
  const std::uint8_t* src = frame.data() + static_cast<std::size_t>(y / scale_y) * kFrameWidth;
  if (scale_x == 1) {
    std::memcpy(out, src, kFrameWidth);
    return;
  }
  for (int x = 0; x < kFrameWidth; ++x) std::memset(out + x * scale_x, src[x], scale_x);
}

ScreenImage screen_image(const pc::Machine& m, Shape shape) {
  ScreenImage image;
  if (shape == Shape::Frame) {
    // Crossed over because a density is the inverse of a size: 6 pixels per unit across and 5
    // down.
    image.ppu_x = kPixelTall;
    image.ppu_y = kPixelWide;
  } else {
    image.scale_x = kPixelWide;
    image.scale_y = kPixelTall;
  }
  image.width = kFrameWidth * image.scale_x;
  image.height = kFrameHeight * image.scale_y;
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    image.palette[i] = dac_to_8bit(m.dac[i]);
  }
  std::memcpy(image.frame.data(), m.vram.data(), pc::kScreenBytes);
  return image;
}

}  // namespace frontends
