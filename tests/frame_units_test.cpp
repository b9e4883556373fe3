// The scaling rule where the output is laid out in units of several output
// pixels each (a page's CSS pixels at 125 %, 150 %, 200 %...): the scale is
// a whole number of output pixels per frame pixel, the frame sits on whole
// output pixels inside the box, and a point in units finds the frame pixel
// that the output pixel under it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frontends/common/frame_picture.h"

namespace {

using frontends::fit_frame_in_units;
using frontends::frame_point_in_units;
using frontends::UnitFrame;

constexpr double kTiny = 1e-9;

struct FitCase {
  const char* name;
  double left, top, width, height, ratio;
  bool aspect;
  int scale;
  int px, py, pw, ph;  // the frame in output pixels
  double x, y, w, h;   // and in units, from the box's corner
};

// Named in test output by its name, not by its bytes.
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitInUnits : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitInUnits, WholeOutputPixelsPerFramePixel) {
  const FitCase& c = GetParam();
  const UnitFrame f = fit_frame_in_units(c.left, c.top, c.width, c.height, c.ratio, c.aspect);
  EXPECT_EQ(f.scale, c.scale);
  EXPECT_EQ(f.pixels.x, c.px);
  EXPECT_EQ(f.pixels.y, c.py);
  EXPECT_EQ(f.pixels.w, c.pw);
  EXPECT_EQ(f.pixels.h, c.ph);
  EXPECT_NEAR(f.x, c.x, kTiny);
  EXPECT_NEAR(f.y, c.y, kTiny);
  EXPECT_NEAR(f.w, c.w, kTiny);
  EXPECT_NEAR(f.h, c.h, kTiny);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitInUnits,
    ::testing::Values(
        // 800 x 720 at 100 %: scale 2, 640 x 400 centred.
        FitCase{"At100Percent", 0, 0, 800, 720, 1, false, 2, 80, 160, 640, 400, 80, 160, 640, 400},
        // At 125 % the same box is 1000 x 900 device pixels (from y 50):
        // scale 3, 960 x 600, that is 768 x 480 CSS pixels.
        FitCase{"At125Percent", 0, 40, 800, 720, 1.25, false, 3, 20, 200, 960, 600, 16, 120, 768,
                480},
        // At 150 % a box whose edges fall inside device pixels: y 41.5 is
        // 62.25, so the box begins at 63; it ends at 1112 (741.5 x 1.5 =
        // 1112.25) and at x 1201 (801 x 1.5 = 1201.5): 1201 x 1049, scale 3.
        FitCase{"At150PercentBetweenPixels", 0, 41.5, 801, 700, 1.5, false, 3, 120, 287, 960, 600,
                80, 287 / 1.5 - 41.5, 640, 400},
        // At 200 %: 1600 x 1440, scale 5 fills the width exactly.
        FitCase{"At200Percent", 0, 0, 800, 720, 2, false, 5, 0, 220, 1600, 1000, 0, 110, 800, 500},
        // With the 4:3 stretch: 1000 x 900 holds 320 x 240 three times.
        FitCase{"At125PercentStretched", 0, 0, 800, 720, 1.25, true, 3, 20, 90, 960, 720, 16, 72,
                768, 576},
        // Too small a box: scale 1, overhanging on both sides.
        FitCase{"SmallerThanTheFrame", 10, 20, 100, 50, 1, false, 1, -100, -55, 320, 200, -110, -75,
                320, 200},
        // A ratio that is not a positive number is taken as 1.
        FitCase{"ZeroRatio", 0, 0, 800, 720, 0, false, 2, 80, 160, 640, 400, 80, 160, 640, 400},
        FitCase{"NegativeRatio", 0, 0, 800, 720, -2, false, 2, 80, 160, 640, 400, 80, 160, 640,
                400},
        FitCase{"NotANumber", 0, 0, 800, 720, std::numeric_limits<double>::quiet_NaN(), false, 2,
                80, 160, 640, 400, 80, 160, 640, 400}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return p.param.name; });

// Over many zooms and boxes off the device pixel grid: the frame is a whole
// multiple of 320 x 200 output pixels, on whole output pixels, inside the
// box, and no larger multiple would fit the whole pixels inside the box.
TEST(FitInUnits, EveryRatioGivesEqualSquares) {
  for (const double ratio : {1.0, 1.1, 1.25, 1.333333, 1.5, 1.75, 2.0, 2.25, 2.5, 3.0, 3.5}) {
    for (const double left : {0.0, 0.3, 17.6}) {
      for (const double top : {0.0, 41.2, 63.7}) {
        for (const double width : {330.0, 701.9, 1020.4}) {
          const double height = 0.8 * width;
          const std::string what = "ratio " + std::to_string(ratio) + " box " +
                                   std::to_string(left) + ", " + std::to_string(top) + ", " +
                                   std::to_string(width);
          const UnitFrame f = fit_frame_in_units(left, top, width, height, ratio, false);
          EXPECT_EQ(f.pixels.w, 320 * f.scale) << what;
          EXPECT_EQ(f.pixels.h, 200 * f.scale) << what;
          // The same rectangle in units, its corner on a whole output pixel.
          EXPECT_NEAR((left + f.x) * ratio, f.pixels.x, 1e-6) << what;
          EXPECT_NEAR((top + f.y) * ratio, f.pixels.y, 1e-6) << what;
          EXPECT_NEAR(f.w * ratio, f.pixels.w, 1e-6) << what;
          EXPECT_NEAR(f.h * ratio, f.pixels.h, 1e-6) << what;
          // The output pixels wholly inside the box.
          const double first_x = std::ceil(left * ratio - 1e-6);
          const double first_y = std::ceil(top * ratio - 1e-6);
          const double end_x = std::floor((left + width) * ratio + 1e-6);
          const double end_y = std::floor((top + height) * ratio + 1e-6);
          if (f.pixels.w <= end_x - first_x && f.pixels.h <= end_y - first_y) {
            EXPECT_GE(f.pixels.x, first_x) << what;
            EXPECT_GE(f.pixels.y, first_y) << what;
            EXPECT_LE(f.pixels.x + f.pixels.w, end_x) << what;
            EXPECT_LE(f.pixels.y + f.pixels.h, end_y) << what;
          } else {
            EXPECT_EQ(f.scale, 1) << what;  // only the smallest frame may overhang
          }
          EXPECT_TRUE(320 * (f.scale + 1) > end_x - first_x ||
                      200 * (f.scale + 1) > end_y - first_y)
              << what;
        }
      }
    }
  }
}

struct PointCase {
  const char* name;
  double ratio;
  double x, y;  // units from the frame's corner
  int fx, fy;
};

// Named in test output by its name, not by its bytes.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointInUnits : public ::testing::TestWithParam<PointCase> {};

TEST_P(PointInUnits, FindsTheFramePixelOfTheOutputPixelThere) {
  const PointCase& c = GetParam();
  // The box of FitInUnits' 125 % and 150 % cases: scale 3 in both.
  const UnitFrame f = fit_frame_in_units(0, 0, 800, 720, c.ratio, false);
  ASSERT_EQ(f.scale, 3);
  const frontends::FramePoint p = frame_point_in_units(f, c.ratio, c.x, c.y);
  EXPECT_EQ(p.x, c.fx);
  EXPECT_EQ(p.y, c.fy);
}

INSTANTIATE_TEST_SUITE_P(Cases, PointInUnits,
                         ::testing::Values(
                             // At 125 % a frame pixel is 3 device pixels, 2.4 CSS pixels.
                             PointCase{"At125TheCorner", 1.25, 0, 0, 0, 0},
                             PointCase{"At125JustBeforeThe2ndPixel", 1.25, 2.39, 2.39, 0, 0},
                             PointCase{"At125OnThe2ndPixel", 1.25, 2.4, 2.4, 1, 1},
                             PointCase{"At125TheLastPixel", 1.25, 767.9, 479.9, 319, 199},
                             PointCase{"At125AboveAndLeftClampToTheEdge", 1.25, -5, -0.1, 0, 0},
                             PointCase{"At125FarOffClampsToTheEdge", 1.25, 1e12, 1e12, 319, 199},
                             // At 150 % a frame pixel is 2 CSS pixels.
                             PointCase{"At150JustBeforeThe2ndPixel", 1.5, 1.999, 1.999, 0, 0},
                             PointCase{"At150OnThe2ndPixel", 1.5, 2, 2, 1, 1},
                             PointCase{"At150The100thPixel", 1.5, 199, 99.5, 99, 49}),
                         [](const ::testing::TestParamInfo<PointCase>& p) { return p.param.name; });

}  // namespace
