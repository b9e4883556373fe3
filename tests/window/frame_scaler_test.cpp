// The frame scaled into output pixels: every output pixel of the frame
// shows the frame pixel under its centre (at every whole scale, with and
// without the 4:3 stretch, with black bars around and a frame larger than
// its output); a rectangle lands exactly on the output pixels that show it,
// so that copying the changed rectangles gives what copying the whole
// frame gives.
#include "frontends/sdl/frame_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/common/frame_picture.h"

namespace pc::window {
namespace {

using frontends::scaled_frame;

constexpr int kW = 320;
constexpr int kH = 200;
constexpr std::uint32_t kUntouched = 0x12345678u;

// A picture whose every pixel differs from its neighbours.
Picture Numbered() {
  Picture p{};
  for (std::size_t i = 0; i < p.size(); ++i)
    p[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
  return p;
}

struct Output {
  int w;
  int h;
  std::vector<std::uint32_t> pixels;
  Output(int width, int height)
      : w(width), h(height), pixels(static_cast<std::size_t>(width) * height, kUntouched) {}
  FrameScaler::Output view() { return {pixels.data(), static_cast<std::size_t>(w) * 4, w, h}; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

// The frame pixel under the centre of output pixel d of a frame `size`
// output pixels long showing `frame_size` pixels.
int ShownAt(int d, int size, int frame_size) { return (2 * d + 1) * frame_size / (2 * size); }

struct Layout {
  const char* name;
  int scale;
  bool aspect;
  int out_w;  // the output, the frame centred in it
  int out_h;
};
void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

class FrameScalerTest : public ::testing::TestWithParam<Layout> {};

TEST_P(FrameScalerTest, EveryOutputPixelShowsTheFramePixelUnderItsCentre) {
  const Layout& l = GetParam();
  Rect frame = scaled_frame(l.scale, l.aspect);
  frame.x = (l.out_w - frame.w) / 2;
  frame.y = (l.out_h - frame.h) / 2;
  FrameScaler scaler;
  scaler.lay_out(frame);
  Output out(l.out_w, l.out_h);
  const Picture picture = Numbered();
  scaler.copy(picture, {0, 0, kW, kH}, out.view(), 0x00FFFFFFu);
  for (int y = 0; y < l.out_h; ++y) {
    for (int x = 0; x < l.out_w; ++x) {
      const int fx = x - frame.x;
      const int fy = y - frame.y;
      std::uint32_t want = kUntouched;
      if (fx >= 0 && fx < frame.w && fy >= 0 && fy < frame.h) {
        want = picture[static_cast<std::size_t>(ShownAt(fy, frame.h, kH) * kW +
                                                ShownAt(fx, frame.w, kW))] &
               0x00FFFFFFu;
      }
      ASSERT_EQ(out.at(x, y), want) << "output pixel (" << x << ", " << y << ")";
    }
  }
}

TEST_P(FrameScalerTest, RectanglesCopiedOneByOneGiveTheWholeFrame) {
  const Layout& l = GetParam();
  Rect frame = scaled_frame(l.scale, l.aspect);
  frame.x = (l.out_w - frame.w) / 2;
  frame.y = (l.out_h - frame.h) / 2;
  FrameScaler scaler;
  scaler.lay_out(frame);
  const Picture picture = Numbered();
  Output whole(l.out_w, l.out_h);
  scaler.copy(picture, {0, 0, kW, kH}, whole.view());
  // Rectangles of odd sizes that tile the frame, and one of them alone.
  Output pieces(l.out_w, l.out_h);
  for (int y = 0; y < kH; y += 7) {
    for (int x = 0; x < kW; x += 13) {
      scaler.copy(picture, {x, y, std::min(13, kW - x), std::min(7, kH - y)}, pieces.view());
    }
  }
  EXPECT_EQ(pieces.pixels, whole.pixels);

  const Rect one{26, 14, 13, 7};
  Output alone(l.out_w, l.out_h);
  scaler.copy(picture, one, alone.view());
  const Rect shown = scaler.output_rect(one);
  for (int y = 0; y < l.out_h; ++y) {
    for (int x = 0; x < l.out_w; ++x) {
      const bool inside =
          x >= shown.x && x < shown.x + shown.w && y >= shown.y && y < shown.y + shown.h;
      ASSERT_EQ(alone.at(x, y), inside ? whole.at(x, y) : kUntouched) << x << ", " << y;
    }
  }
  // The output rectangle is exactly the pixels whose centres fall in the rectangle.
  EXPECT_EQ(ShownAt(shown.x - frame.x, frame.w, kW), one.x);
  EXPECT_EQ(ShownAt(shown.x - frame.x - 1, frame.w, kW), one.x - 1);
  EXPECT_EQ(ShownAt(shown.x + shown.w - 1 - frame.x, frame.w, kW), one.x + one.w - 1);
  EXPECT_EQ(ShownAt(shown.x + shown.w - frame.x, frame.w, kW), one.x + one.w);
  EXPECT_EQ(ShownAt(shown.y - frame.y, frame.h, kH), one.y);
  EXPECT_EQ(ShownAt(shown.y + shown.h - frame.y, frame.h, kH), one.y + one.h);
}

INSTANTIATE_TEST_SUITE_P(Layouts, FrameScalerTest,
                         ::testing::Values(Layout{"Scale1", 1, false, 320, 200},
                                           Layout{"Scale2WithBars", 2, false, 650, 411},
                                           Layout{"Scale3", 3, false, 960, 600},
                                           Layout{"Scale1Aspect", 1, true, 320, 240},
                                           Layout{"Scale3AspectWithBars", 3, true, 1000, 740},
                                           Layout{"Scale4Aspect", 4, true, 1280, 960}),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                           return std::string(param.param.name);
                         });

TEST(FrameScaler, AFrameLargerThanItsOutputIsCutAtTheOutputsEdges) {
  // A 320 x 200 frame in a 300 x 190 output, centred: 10 and 5 pixels off
  // each side.
  Rect frame = scaled_frame(1, false);
  frame.x = -10;
  frame.y = -5;
  FrameScaler scaler;
  scaler.lay_out(frame);
  const Picture picture = Numbered();
  Output out(300, 190);
  scaler.copy(picture, {0, 0, kW, kH}, out.view());
  for (int y = 0; y < 190; ++y) {
    for (int x = 0; x < 300; ++x) {
      ASSERT_EQ(out.at(x, y), picture[static_cast<std::size_t>((y + 5) * kW + x + 10)]);
    }
  }
}

}  // namespace
}  // namespace pc::window
