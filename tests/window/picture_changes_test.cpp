// Where the machine's frame differs from the one last shown: every changed
// pixel of display memory lies in one of the rectangles, the rectangles do
// not overlap, unchanged bands give none, a change far from another in
// other bands gets its own rectangle, and a scatter of more changes than
// there are rectangles is still all covered; the pointer's arrow where it
// was and where it is; and a picture composed again only in the rectangles
// is, after every kind of change, the picture composed whole.
#include "frontends/sdl/picture_changes.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "frontends/common/pointer_arrow.h"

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

// A machine in mode 13h, every pixel of display memory colour 7, the pointer hidden.
pc::Machine ShowingColour7() {
  pc::Machine m;
  m.mode = pc::VideoMode::Vga256;
  m.pointer_level = -1;
  m.vram.fill(7);
  return m;
}

// Every rectangle inside the frame, none overlapping another.
void ExpectDisjointInFrame(const ChangedRects& found) {
  for (std::size_t i = 0; i < found.count; ++i) {
    const Rect& r = found.rects[i];
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.w, kW);
    EXPECT_LE(r.y + r.h, kH);
    for (std::size_t j = i + 1; j < found.count; ++j) {
      const Rect& o = found.rects[j];
      EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
          << "rectangles " << i << " and " << j << " overlap";
    }
  }
}

bool Covered(const ChangedRects& found, int x, int y) {
  for (std::size_t i = 0; i < found.count; ++i) {
    if (Inside(found.rects[i], x, y)) return true;
  }
  return false;
}

int Area(const ChangedRects& found) {
  int area = 0;
  for (std::size_t i = 0; i < found.count; ++i) area += found.rects[i].w * found.rects[i].h;
  return area;
}

TEST_P(PictureChangesTest, RectanglesHoldEveryChangedPixelAndNoMore) {
  const ChangeCase& c = GetParam();
  const pc::Machine before = ShowingColour7();
  frontends::ShownFrame shown;
  shown.keep(before);
  pc::Machine now = before;
  for (const Pixel& p : c.changed) now.vram[static_cast<std::size_t>(p.y * kW + p.x)] = 8;

  const ChangedRects found = frame_changes(shown, now);

  EXPECT_LE(found.count, c.most_rects);
  EXPECT_GE(found.count, c.least_rects);
  ExpectDisjointInFrame(found);
  EXPECT_LE(Area(found), c.most_area);
  for (const Pixel& p : c.changed) {
    EXPECT_TRUE(Covered(found, p.x, p.y))
        << "pixel (" << p.x << ", " << p.y << ") is in no rectangle";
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

// The arrow's pixels that are not clear, with its tip on (x, y).
std::vector<Pixel> ArrowPixels(int x, int y) {
  std::vector<Pixel> pixels;
  for (int ay = 0; ay < frontends::kArrowHeight; ++ay) {
    for (int ax = 0; ax < frontends::kArrowWidth; ++ax) {
      const int px = x - frontends::kArrowHotX + ax;
      const int py = y - frontends::kArrowHotY + ay;
      if (frontends::arrow_pixel(ax, ay) != frontends::ArrowPixel::Clear && px >= 0 && px < kW &&
          py >= 0 && py < kH) {
        pixels.push_back({px, py});
      }
    }
  }
  return pixels;
}

struct PointerCase {
  const char* name;
  bool shown_before;
  Pixel before;  // the pointer's frame pixel
  bool shown_now;
  Pixel now;
  int most_area;  // the bands the arrows cross, each as wide as the arrows in it
};
void PrintTo(const PointerCase& c, std::ostream* os) { *os << c.name; }

class PointerChangesTest : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerChangesTest, TakeInTheArrowWhereItWasAndWhereItIs) {
  const PointerCase& c = GetParam();
  pc::Machine before = ShowingColour7();
  before.pointer_level = c.shown_before ? 0 : -1;
  before.mouse_x2 = 2 * c.before.x + 1;  // the driver's odd half-pixels show on the same pixel
  before.mouse_y = c.before.y;
  frontends::ShownFrame shown;
  shown.keep(before);
  pc::Machine now = before;
  now.pointer_level = c.shown_now ? 0 : -1;
  now.mouse_x2 = 2 * c.now.x;
  now.mouse_y = c.now.y;

  const ChangedRects found = frame_changes(shown, now);

  ExpectDisjointInFrame(found);
  std::vector<Pixel> arrows;
  if (c.shown_before) arrows = ArrowPixels(c.before.x, c.before.y);
  if (c.shown_now) arrows = Join(arrows, ArrowPixels(c.now.x, c.now.y));
  for (const Pixel& p : arrows) {
    EXPECT_TRUE(Covered(found, p.x, p.y))
        << "pixel (" << p.x << ", " << p.y << ") is in no rectangle";
  }
  EXPECT_LE(Area(found), c.most_area);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerChangesTest,
    // An arrow 16 rows high crosses three bands of 8 rows (24 rows), 11 columns wide.
    ::testing::Values(PointerCase{"MovedALittle", true, {100, 60}, true, {103, 62}, 24 * 14},
                      PointerCase{"MovedFar", true, {20, 20}, true, {250, 170}, 2 * 24 * 11},
                      PointerCase{"Appeared", false, {0, 0}, true, {50, 50}, 24 * 11},
                      PointerCase{"Hidden", true, {50, 50}, false, {50, 50}, 24 * 11},
                      // Clipped at the corner: one column and one row of the arrow left.
                      PointerCase{
                          "IntoTheBottomRightCorner", true, {300, 180}, true, {319, 199}, 24 * 20}),
    [](const ::testing::TestParamInfo<PointerCase>& param) {
      return std::string(param.param.name);
    });

TEST(PictureChanges, FindNothingWhereThePointerStaysOnItsPixel) {
  pc::Machine before = ShowingColour7();
  before.pointer_level = 0;
  before.mouse_x2 = 200;
  before.mouse_y = 100;
  frontends::ShownFrame shown;
  shown.keep(before);
  pc::Machine now = before;
  now.mouse_x2 = 201;  // the same frame pixel
  EXPECT_EQ(frame_changes(shown, now).count, 0u);
  now.pointer_level = -1;  // hidden, out of mode 13h: black either way
  now.mode = pc::VideoMode::Text80;
  before.mode = pc::VideoMode::Text80;
  shown.keep(before);
  now.vram[500] = 9;
  EXPECT_EQ(frame_changes(shown, now).count, 0u);
}

// The machine's frame changed in every way a present meets, one after
// another; after each, the picture composed again only in the rectangles
// found is the one composed whole.
TEST(PictureChanges, ComposingTheRectanglesAloneKeepsTheWholePicture) {
  pc::Machine m = ShowingColour7();
  for (int i = 0; i < 256; ++i)
    m.dac[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i % 64);
  frontends::ShownFrame shown;
  shown.keep(m);
  frontends::Picture kept{};
  frontends::compose_picture(m, kept);

  const std::pair<const char*, std::function<void(pc::Machine&)>> changes[] = {
      {"the pointer shown",
       [](pc::Machine& n) {
         n.pointer_level = 0;
         n.mouse_x2 = 2 * 60;
         n.mouse_y = 40;
       }},
      {"the pointer moved", [](pc::Machine& n) { n.mouse_x2 = 2 * 64, n.mouse_y = 47; }},
      {"a square under the pointer",
       [](pc::Machine& n) {
         for (int y = 45; y < 52; ++y) {
           for (int x = 62; x < 69; ++x) n.vram[static_cast<std::size_t>(y * kW + x)] = 3;
         }
       }},
      {"a cell and a pixel far from it",
       [](pc::Machine& n) {
         n.vram[10 * kW + 10] = 4;
         n.vram[190 * kW + 300] = 5;
       }},
      {"the pointer to the corner", [](pc::Machine& n) { n.mouse_x2 = 2 * 318, n.mouse_y = 198; }},
      {"the pointer hidden", [](pc::Machine& n) { n.pointer_level = -1; }},
      {"a palette entry", [](pc::Machine& n) { n.dac[3 * 7 + 1] = 40; }},
      {"text mode", [](pc::Machine& n) { n.mode = pc::VideoMode::Text80; }},
      {"mode 13h again, the pointer shown",
       [](pc::Machine& n) {
         n.mode = pc::VideoMode::Vga256;
         n.pointer_level = 0;
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change(m);
    const ChangedRects found = frame_changes(shown, m);
    for (std::size_t i = 0; i < found.count; ++i)
      frontends::compose_picture_part(m, kept, found.rects[i]);
    shown.keep(m);
    frontends::Picture whole{};
    frontends::compose_picture(m, whole);
    for (std::size_t i = 0; i < whole.size(); ++i) {
      ASSERT_EQ(kept[i], whole[i]) << "at (" << i % kW << ", " << i / kW << ")";
    }
  }
}

}  // namespace
}  // namespace pc::window
