// Where two frame pictures differ: every changed pixel lies in one of the
// rectangles, the rectangles do not overlap, unchanged bands give none, a
// change far from another in other bands gets its own rectangle, and a
// scatter of more changes than there are rectangles is still all covered.
#include "frontends/sdl/picture_changes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pc::window {
namespace {

constexpr int kW = 320;
constexpr int kH = 200;

struct Pixel {
  int x;
  int y;
};

struct ChangeCase {
  const char* name;
  std::vector<Pixel> changed;
  std::size_t most_rects;  // the rectangles expected at most
  std::size_t least_rects;
  int most_area;  // the pixels the rectangles may cover at most
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class PictureChangesTest : public ::testing::TestWithParam<ChangeCase> {};

bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

TEST_P(PictureChangesTest, RectanglesHoldEveryChangedPixelAndNoMore) {
  const ChangeCase& c = GetParam();
  Picture before{};
  before.fill(0xFF112233u);
  Picture now = before;
  for (const Pixel& p : c.changed) now[static_cast<std::size_t>(p.y * kW + p.x)] ^= 0x00010000u;

  const ChangedRects found = changed_rects(before, now);

  EXPECT_LE(found.count, c.most_rects);
  EXPECT_GE(found.count, c.least_rects);
  int area = 0;
  for (std::size_t i = 0; i < found.count; ++i) {
    const Rect& r = found.rects[i];
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, kW);
    EXPECT_LE(r.y + r.h, kH);
    area += r.w * r.h;
    for (std::size_t j = i + 1; j < found.count; ++j) {
      const Rect& o = found.rects[j];
      EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
          << "rectangles " << i << " and " << j << " overlap";
    }
  }
  EXPECT_LE(area, c.most_area);
  for (const Pixel& p : c.changed) {
    bool covered = false;
    for (std::size_t i = 0; i < found.count; ++i)
      covered = covered || Inside(found.rects[i], p.x, p.y);
    EXPECT_TRUE(covered) << "pixel (" << p.x << ", " << p.y << ") is in no rectangle";
  }
}

std::vector<Pixel> Square(int x0, int y0, int side) {
  std::vector<Pixel> pixels;
  for (int y = y0; y < y0 + side; ++y) {
    for (int x = x0; x < x0 + side; ++x) pixels.push_back({x, y});
  }
  return pixels;
}

std::vector<Pixel> Join(std::vector<Pixel> a, const std::vector<Pixel>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One changed pixel in each band, alternately at the left and right edges.
std::vector<Pixel> Zigzag() {
  std::vector<Pixel> pixels;
  for (int y = 0; y < kH; y += kChangeBandRows)
    pixels.push_back({(y / kChangeBandRows) % 2 != 0 ? 0 : kW - 1, y});
  return pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureChangesTest,
    ::testing::Values(ChangeCase{"Nothing", {}, 0, 0, 0},
                      ChangeCase{"OnePixel", {{100, 50}}, 1, 1, kChangeBandRows},
                      ChangeCase{"Corners", {{0, 0}, {kW - 1, kH - 1}}, 2, 2, 2 * kChangeBandRows},
                      // A cell's square and its preview pixel in the same band: one band's span.
                      ChangeCase{"CellAndPreviewInOneBand", Join(Square(9, 12, 3), {{250, 10}}), 2,
                                 1, kChangeBandRows*(250 - 9 + 1) + 2 * kChangeBandRows * 3},
                      // A square across two bands, and one far below: two rectangles.
                      ChangeCase{"SquareAcrossBandsAndOneFarBelow",
                                 Join(Square(40, 6, 4), {{40, 150}}), 2, 2,
                                 2 * kChangeBandRows * 4 + kChangeBandRows},
                      // The pointer's old and new places, side by side.
                      ChangeCase{"PointerMoved", Join(Square(60, 60, 11), Square(63, 62, 11)), 2, 1,
                                 3 * kChangeBandRows * 14},
                      ChangeCase{"LargeSquare", Square(0, 0, 200), 1, 1, 200 * 200},
                      ChangeCase{"MoreBandsThanRectangles", Zigzag(), kMostChangedRects,
                                 kMostChangedRects, kW* kH}),
    [](const ::testing::TestParamInfo<ChangeCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace pc::window
