// The drawing primitives against the plain pixel loops they replace: lines,
// rectangles, bars and text drawn point by point, each point through a
// bounds-tested pixel store, exactly as the library first drew them. Both
// draw onto the same random 64 KB display window, and all 65536 bytes must
// come out the same, the 1536 bytes after the screen included, for named
// edge cases and for many random arguments (fixed seeds) that reach over
// the edges, run in reverse and wrap the 16-bit counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "platform/frontend.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace {

using Window = std::array<std::uint8_t, pc::kDisplayWindow>;

// --- The pixel loops --------------------------------------------------------

namespace pixel_loop {

struct Target {
  Window& window;
  std::uint8_t color;
};

void putpixel(Target& t, int x, int y) {
  if (x >= 0 && x <= 319 && y >= 0 && y <= 199) {
    t.window[static_cast<std::uint16_t>(x + 320 * y)] = t.color;
  }
}

void fline(Target& t, std::int16_t startx, std::int16_t starty, std::int16_t endx,
           std::int16_t endy) {
  std::int16_t delta_x = static_cast<std::int16_t>(endx - startx);
  std::int16_t delta_y = static_cast<std::int16_t>(endy - starty);
  const std::int16_t incx = delta_x > 0 ? 1 : (delta_x == 0 ? 0 : -1);
  const std::int16_t incy = delta_y > 0 ? 1 : (delta_y == 0 ? 0 : -1);
  if (delta_x < 0) delta_x = static_cast<std::int16_t>(-delta_x);
  if (delta_y < 0) delta_y = static_cast<std::int16_t>(-delta_y);
  const std::int16_t distance = delta_x > delta_y ? delta_x : delta_y;
  std::int16_t x = 0;
  std::int16_t y = 0;
  for (std::int16_t t2 = 0; t2 <= distance + 1; ++t2) {
    putpixel(t, startx, starty);
    x = static_cast<std::int16_t>(x + delta_x);
    y = static_cast<std::int16_t>(y + delta_y);
    if (x > distance) {
      x = static_cast<std::int16_t>(x - distance);
      startx = static_cast<std::int16_t>(startx + incx);
    }
    if (y > distance) {
      y = static_cast<std::int16_t>(y - distance);
      starty = static_cast<std::int16_t>(starty + incy);
    }
  }
}

void rectangle(Target& t, std::int16_t left, std::int16_t top, std::int16_t right,
               std::int16_t bottom) {
  fline(t, left, top, right, top);
  fline(t, right, top, right, bottom);
  fline(t, right, bottom, left, bottom);
  fline(t, left, bottom, left, top);
}

void bar(Target& t, std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  for (std::int16_t y = top; y <= bottom; ++y) fline(t, left, y, right, y);
}

void outchar(Target& t, int left, int top, std::uint8_t letter) {
  const std::uint8_t* glyph = CHARSET[letter];
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (glyph[8 * y + x] == 7) putpixel(t, left + x, top + y);
    }
  }
}

void outtextxy(Target& t, int left, int top, const std::uint8_t* text) {
  const std::size_t n = std::strlen(reinterpret_cast<const char*>(text));
  for (std::size_t i = 0; i < n; ++i) outchar(t, left + 8 * static_cast<int>(i), top, text[i]);
}

}  // namespace pixel_loop

// --- What a call costs and whether it ends ----------------------------------

int distance_counted(std::int16_t a0, std::int16_t b0, std::int16_t a1, std::int16_t b1) {
  auto delta_a = static_cast<std::int16_t>(a1 - a0);
  auto delta_b = static_cast<std::int16_t>(b1 - b0);
  if (delta_a < 0) delta_a = static_cast<std::int16_t>(-delta_a);
  if (delta_b < 0) delta_b = static_cast<std::int16_t>(-delta_b);
  return delta_a > delta_b ? delta_a : delta_b;
}

// A line runs distance + 2 passes counted in 16 bits: from a distance of
// 32766 on, the count never gets there.
bool line_ends(std::int16_t x0, std::int16_t y0, std::int16_t x1, std::int16_t y1) {
  return distance_counted(x0, y0, x1, y1) < INT16_MAX - 1;
}

// Points the pixel loop visits for a bar (every row, on the screen or not).
long long bar_points(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
  if (top > bottom) return 0;
  const long long rows = static_cast<long long>(bottom) - top + 1;
  return rows * (distance_counted(left, 0, right, 0) + 2);
}

// --- The shapes under test --------------------------------------------------

enum class Shape { Line, Rectangle, Bar, Char, Text };

struct Call {
  Shape shape;
  int a, b, c, d;  // left/startx, top/starty, right/endx, bottom/endy; for text, c is the letter
};

std::string describe(const Call& call) {
  static const char* const kNames[] = {"wfline", "wrectangle", "wbar", "woutchar", "wouttextxy"};
  return std::string(kNames[static_cast<int>(call.shape)]) + "(" + std::to_string(call.a) + ", " +
         std::to_string(call.b) + ", " + std::to_string(call.c) + ", " + std::to_string(call.d) +
         ")";
}

std::int16_t i16(int v) { return static_cast<std::int16_t>(v); }

// The text of a Text call: `d` characters from letter `c` on.
std::vector<std::uint8_t> text_of(const Call& call) {
  std::vector<std::uint8_t> text;
  for (int i = 0; i < call.d; ++i)
    text.push_back(static_cast<std::uint8_t>(1 + (call.c + i) % 255));
  text.push_back(0);
  return text;
}

void draw_by_pixel_loop(pixel_loop::Target& t, const Call& call) {
  switch (call.shape) {
    case Shape::Line:
      pixel_loop::fline(t, i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Rectangle:
      pixel_loop::rectangle(t, i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Bar:
      pixel_loop::bar(t, i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Char:
      pixel_loop::outchar(t, call.a, call.b, static_cast<std::uint8_t>(call.c));
      break;
    case Shape::Text:
      pixel_loop::outtextxy(t, call.a, call.b, text_of(call).data());
      break;
  }
}

void draw_by_library(const Call& call) {
  switch (call.shape) {
    case Shape::Line:
      wfline(i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Rectangle:
      wrectangle(i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Bar:
      wbar(i16(call.a), i16(call.b), i16(call.c), i16(call.d));
      break;
    case Shape::Char:
      woutchar(call.a, call.b, static_cast<std::uint8_t>(call.c));
      break;
    case Shape::Text:
      wouttextxy(call.a, call.b, text_of(call).data());
      break;
  }
}

// Every call the tables hold must come to an end in the pixel loop, and
// cheaply enough to run thousands of times.
bool fit_for_testing(const Call& call) {
  constexpr long long kMostPoints = 1 << 21;
  const auto a = i16(call.a), b = i16(call.b), c = i16(call.c), d = i16(call.d);
  switch (call.shape) {
    case Shape::Line:
      return line_ends(a, b, c, d);
    case Shape::Rectangle:
      return line_ends(a, b, c, b) && line_ends(c, b, c, d);
    case Shape::Bar:
      return d != INT16_MAX && line_ends(a, 0, c, 0) && bar_points(a, b, c, d) <= kMostPoints;
    case Shape::Char:
    case Shape::Text:
      return true;
  }
  return false;
}

// --- The fixture ------------------------------------------------------------

class DrawingEquivalence : public test_support::EditorFixture {
 protected:
  DrawingEquivalence() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    std::memcpy(saved_charset_, CHARSET, sizeof CHARSET);
    // A font of random ink: about half of every glyph's pixels are 7, the
    // rest other values (6 and 8 among them, which are not ink).
    std::mt19937 rng(1234);
    for (auto& glyph : CHARSET) {
      for (auto& pixel : glyph)
        pixel = static_cast<std::uint8_t>(rng() % 2 == 0 ? 7 : 5 + rng() % 5);
    }
  }
  void TearDown() override {
    std::memcpy(CHARSET, saved_charset_, sizeof CHARSET);
    EditorFixture::TearDown();
  }

  // Random bytes over the whole window, in display memory and in the
  // pixel loop's copy alike.
  void RandomWindow(std::mt19937& rng) {
    for (auto& byte : pc::machine().vram) byte = static_cast<std::uint8_t>(rng());
    expected_ = pc::machine().vram;
  }

  // Draws `call` both ways in `color`; true when the windows agree, with
  // the first difference recorded otherwise.
  ::testing::AssertionResult DrawsAlike(const Call& call, std::uint8_t color) {
    pixel_loop::Target target{expected_, color};
    draw_by_pixel_loop(target, call);
    wsetcolor(color);
    draw_by_library(call);
    const Window& actual = pc::machine().vram;
    const auto diff = std::mismatch(expected_.begin(), expected_.end(), actual.begin());
    if (diff.first == expected_.end()) return ::testing::AssertionSuccess();
    const auto offset = diff.first - expected_.begin();
    return ::testing::AssertionFailure()
           << describe(call) << " in colour " << int{color} << ": byte " << offset << " (x "
           << offset % 320 << ", y " << offset / 320 << ") is " << int{*diff.second}
           << ", the pixel loop leaves " << int{*diff.first};
  }

  Window expected_{};

 private:
  std::uint8_t saved_charset_[256][64]{};
};

// --- Named edge cases -------------------------------------------------------

struct NamedCall {
  const char* name;
  Call call;
};

constexpr NamedCall kEdgeCases[] = {
    {"BarOverTheWholeScreen", {Shape::Bar, 0, 0, 319, 199}},
    {"BarReachingOverEveryEdge", {Shape::Bar, -50, -40, 400, 300}},
    {"BarWithLeftAndRightSwapped", {Shape::Bar, 10, 0, 5, 0}},
    {"BarWithAllCornersReversed", {Shape::Bar, 300, 150, 20, 10}},
    {"BarWhollyLeftOfTheScreen", {Shape::Bar, -100, 10, -1, 20}},
    {"BarWhollyBelowTheScreen", {Shape::Bar, 0, 200, 319, 260}},
    {"BarOnTheLastRowAndColumn", {Shape::Bar, 319, 199, 319, 199}},
    {"BarOfTheCellSquare", {Shape::Bar, 4, 8, 6, 10}},
    {"BarWidestCountedStraight", {Shape::Bar, -16000, 5, 383, 9}},
    {"BarOneWiderThanCountedStraight", {Shape::Bar, -16000, 5, 384, 9}},
    {"BarWhoseWidthWrapsPast32767", {Shape::Bar, -30000, 5, 30000, 8}},
    {"BarWhoseWidthIsMinus32768", {Shape::Bar, 16384, 5, -16384, 8}},
    {"BarFromTheMostNegativeColumn", {Shape::Bar, -32768, 0, 319, 3}},
    {"BarToTheLargestColumn", {Shape::Bar, 100, 100, 32767, 103}},
    {"BarTallFromFarAbove", {Shape::Bar, 10, -30000, 12, 30000}},
    {"LineAcrossTheLeftEdge", {Shape::Line, -10, 100, 10, 100}},
    {"LineAlongTheTopRowReversed", {Shape::Line, 400, 0, -400, 0}},
    {"LineOfTheDividerPastTheBottom", {Shape::Line, 200, 0, 200, 200}},
    {"LineVerticalReversed", {Shape::Line, 7, 250, 7, -20}},
    {"LineVerticalOffTheRight", {Shape::Line, 320, 0, 320, 199}},
    {"LineVerticalWidestCountedStraight", {Shape::Line, 5, -16000, 5, 383}},
    {"LineVerticalOneLongerThanCountedStraight", {Shape::Line, 5, -16000, 5, 384}},
    {"LineVerticalWrapping", {Shape::Line, 5, -30000, 5, 30000}},
    {"LineHorizontalWrapping", {Shape::Line, 30000, 50, -30000, 50}},
    {"LineAPointTwice", {Shape::Line, 5, 5, 5, 5}},
    {"LineShallow", {Shape::Line, 0, 0, 10, 5}},
    {"LineShallowReversed", {Shape::Line, 10, 5, 0, 0}},
    {"LineSteepOverTheScreen", {Shape::Line, -30, -400, 350, 600}},
    {"LineDiagonalWithWrappingSums", {Shape::Line, -20000, 10, 20, 150}},
    {"LineDiagonalWrappingDifference", {Shape::Line, -30000, 0, 30000, 199}},
    {"RectangleOfOnePixel", {Shape::Rectangle, 3, 4, 3, 4}},
    {"RectangleOfTheColourBarFrame", {Shape::Rectangle, 254, 134, 319, 199}},
    {"RectangleReversed", {Shape::Rectangle, 319, 199, 0, 0}},
    {"RectangleOverTheEdges", {Shape::Rectangle, -5, -5, 324, 204}},
    {"RectangleWrapping", {Shape::Rectangle, -30000, -30000, 30000, 30000}},
    {"CharInTheTopLeftCorner", {Shape::Char, 0, 0, 65, 0}},
    {"CharInTheBottomRightCorner", {Shape::Char, 312, 192, 66, 0}},
    {"CharOnePixelOverTheRight", {Shape::Char, 313, 100, 67, 0}},
    {"CharOnePixelOverTheBottom", {Shape::Char, 100, 193, 68, 0}},
    {"CharOverTheTopLeft", {Shape::Char, -3, -5, 69, 0}},
    {"CharFarOff", {Shape::Char, 40000, -70000, 70, 0}},
    {"TextOfTheKeyLine", {Shape::Text, 8, 191, 30, 3}},
    {"TextRunningOffTheRight", {Shape::Text, 280, 60, 40, 9}},
};

void PrintTo(const NamedCall& named, std::ostream* os) { *os << named.name; }

class DrawingEdgeCase : public DrawingEquivalence,
                        public ::testing::WithParamInterface<NamedCall> {};

TEST_P(DrawingEdgeCase, DrawsTheSameBytesAsThePixelLoop) {
  const Call& call = GetParam().call;
  ASSERT_TRUE(fit_for_testing(call)) << describe(call);
  std::mt19937 rng(99);
  RandomWindow(rng);
  EXPECT_TRUE(DrawsAlike(call, 0xA5));
  // Once more over what it drew, in another colour.
  EXPECT_TRUE(DrawsAlike(call, 0x3C));
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawingEdgeCase, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<NamedCall>& param_info) {
                           return std::string(param_info.param.name);
                         });

// --- Random arguments -------------------------------------------------------

// Coordinates from a mixture: near the screen, at its edges, anywhere in
// 16 bits, and, for the far end of a shape, at the lengths from its near
// end where the 16-bit counting starts to wrap.
class Coordinates {
 public:
  explicit Coordinates(std::uint32_t seed) : rng_(seed) {}

  int near_end(int screen_size) { return next(screen_size, false, 0); }
  int far_end(int screen_size, int near) { return next(screen_size, true, near); }
  std::uint8_t color() { return static_cast<std::uint8_t>(rng_()); }
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  std::mt19937& rng() { return rng_; }

 private:
  int next(int screen_size, bool far, int near) {
    switch (below(far ? 6 : 5)) {
      case 0:
      case 1:
        return pick(-screen_size, 2 * screen_size);  // near and over the edges
      case 2:
        return pick(-4, 3) + (below(2) == 0 ? 0 : screen_size - 1);  // at an edge
      case 3:
        return pick(INT16_MIN, INT16_MAX);  // anywhere
      case 4: {
        constexpr int kExtremes[] = {INT16_MIN, INT16_MIN + 1, -1, 0, 1, INT16_MAX - 1};
        return kExtremes[below(6)];
      }
      default: {
        constexpr int kLengths[] = {16382, 16383, 16384, 16385, 32765, 32768, 32769, 40000};
        const int length = kLengths[below(8)];
        return static_cast<std::int16_t>(below(2) == 0 ? near + length : near - length);
      }
    }
  }
  int pick(int low, int high) { return low + below(high - low + 1); }

  std::mt19937 rng_;
};

Call random_call(Shape shape, Coordinates& coords) {
  for (;;) {
    Call call{shape, 0, 0, 0, 0};
    call.a = coords.near_end(320);
    call.b = coords.near_end(200);
    call.c = coords.far_end(320, call.a);
    call.d = coords.far_end(200, call.b);
    if (shape == Shape::Line && coords.below(4) == 0) call.d = call.b;  // along an axis
    if (shape == Shape::Line && coords.below(4) == 0) call.c = call.a;
    if (shape == Shape::Bar && coords.below(2) == 0) {
      // A few rows near the screen: wide and wrapping bars stay cheap.
      call.b = coords.below(240) - 20;
      call.d = call.b + coords.below(12) - 2;
    }
    if (shape == Shape::Char || shape == Shape::Text) {
      call.c = coords.below(256);
      call.d = 1 + coords.below(6);
    }
    if (fit_for_testing(call)) return call;
  }
}

struct RandomRun {
  const char* name;
  Shape shape;
  std::uint32_t seed;
};

constexpr RandomRun kRandomRuns[] = {
    {"Lines1", Shape::Line, 1},  {"Lines2", Shape::Line, 2},  {"Rectangles1", Shape::Rectangle, 11},
    {"Bars1", Shape::Bar, 21},   {"Bars2", Shape::Bar, 22},   {"Bars3", Shape::Bar, 23},
    {"Chars1", Shape::Char, 31}, {"Texts1", Shape::Text, 41},
};

void PrintTo(const RandomRun& run, std::ostream* os) { *os << run.name; }

class DrawingRandomRun : public DrawingEquivalence,
                         public ::testing::WithParamInterface<RandomRun> {};

TEST_P(DrawingRandomRun, DrawsTheSameBytesAsThePixelLoop) {
  constexpr int kCalls = 400;
  Coordinates coords(GetParam().seed);
  RandomWindow(coords.rng());
  for (int i = 0; i < kCalls; ++i) {
    const Call call = random_call(GetParam().shape, coords);
    ASSERT_TRUE(DrawsAlike(call, coords.color())) << "call " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrawingRandomRun, ::testing::ValuesIn(kRandomRuns),
                         [](const ::testing::TestParamInfo<RandomRun>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
