// The graphics primitives: clipping of pixels, the pixel sets of lines,
// rectangles and bars, text from the captured font, the palette readout and
// the mouse wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "platform/console_font.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/screen_diff.h"

namespace {

using test_support::BlankScreen;
using test_support::CaptureScreen;
using test_support::FillRect;
using test_support::PutPixel;
using test_support::PutText;
using test_support::SameScreen;
using test_support::Screen;

// Signed, since many of the points used here lie left of or above the screen.
struct Point {
  int x;
  int y;
};

// The graphics library alone: no palette read into the editor's.
class PrimitivesTest : public test_support::EditorFixture {
 protected:
  PrimitivesTest() : EditorFixture({.machine = test_support::EditorSetup::kMode13h}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    // The font capture leaves a glyph in the top-left cell; start from black.
    pc::machine().vram.fill(0);
  }

  // Looks at the whole display window and not just the 64,000 bytes on show, so a stray write
  // below the last row is noticed too.
  static bool WindowIsAll(std::uint8_t value) {
    const auto& vram = pc::machine().vram;
    return std::all_of(vram.begin(), vram.end(), [value](std::uint8_t b) { return b == value; });
  }
};

// --- Pixels ------------------------------------------------------------------

// Points just off each edge, and points whose offset x + 320y would land on
// the screen (or elsewhere in the 64 KB window) if only the offset were tested.
constexpr Point kOffScreen[] = {{-1, 0}, {320, 0},  {0, -1},   {0, 200},
                                {-1, 1}, {320, -1}, {-320, 1}, {319, 200}};

// With the offset alone tested, (-1, 1) would give -1 + 320 = 319, the end of the top row, and
// (320, -1) and (-320, 1) would both give 0. (0, 200) gives 64000, which is past the screen but
// still inside the window. Both coordinates must therefore be checked on their own.
TEST_F(PrimitivesTest, PutPixelOffScreenWritesNothingInTheDisplayWindow) {
  wsetcolor(9);
  for (const Point p : kOffScreen) {
    SCOPED_TRACE("(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    wfastputpixel(p.x, p.y);
    // The window is not cleared between points, so after one stray write the later points fail as
    // well; the first failure is the one to read.
    EXPECT_TRUE(WindowIsAll(0));
  }
}

// The last pixel's offset is 319 + 320 * 199 = 63999. The raw bytes pin down the addresses, and
// the screen comparison then shows that no other pixel changed.
TEST_F(PrimitivesTest, PutPixelAtTheCornersWritesTheFirstAndLastByte) {
  wsetcolor(9);
  wfastputpixel(0, 0);
  wfastputpixel(319, 199);
  EXPECT_EQ(pc::machine().vram[0], 9);
  EXPECT_EQ(pc::machine().vram[63999], 9);
  Screen expected = BlankScreen();
  PutPixel(expected, 0, 0, 9);
  PutPixel(expected, 319, 199, 9);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

TEST_F(PrimitivesTest, GetPixelReadsZeroOffScreenAndTheByteOnScreen) {
  // Filled with a value other than 0, so that a zero read off the screen can come from the
  // clipping and not from memory that happened to be blank.
  pc::machine().vram.fill(5);
  for (const Point p : kOffScreen) {
    EXPECT_EQ(wgetpixel(p.x, p.y), 0) << "(" << p.x << ", " << p.y << ")";
  }
  pc::machine().vram[0] = 200;
  pc::machine().vram[63999] = 255;
  EXPECT_EQ(wgetpixel(0, 0), 200);
  EXPECT_EQ(wgetpixel(319, 199), 255);
  EXPECT_EQ(wgetpixel(1, 1), 5);
}

TEST_F(PrimitivesTest, ClearUsesTheLowByteAndLeavesTheDrawingColour) {
  wsetcolor(42);
  pc::machine().vram[64000] = 99;  // past the screen, inside the window
  // 263 is 256 + 7, so the low byte is 7. The byte at 64000 is the first one after the screen; it
  // would be lost if the clear ran over the whole window.
  wcls(263);
  EXPECT_TRUE(SameScreen(BlankScreen(7), CaptureScreen()));
  EXPECT_EQ(pc::machine().vram[64000], 99);
  EXPECT_EQ(CurrentColor, 42);
}

// --- Lines, rectangles and bars ----------------------------------------------

struct FigureCase {
  const char* name;
  // Draws in the current colour and must not set one, since the test chooses it and checks
  // afterwards that it is unchanged.
  std::function<void()> draw;
  // Inclusive rectangles {left, top, right, bottom} that make up the figure.
  std::vector<std::array<int, 4>> pixels;
};

// Turns each point into a rectangle one pixel wide and high, so figures listed by point and by
// area share one format.
std::vector<std::array<int, 4>> Points(std::initializer_list<Point> points) {
  std::vector<std::array<int, 4>> rects;
  for (const Point p : points) rects.push_back({p.x, p.y, p.x, p.y});
  return rects;
}

// The slanted lines fix the stepping exactly. In ShallowLine the true height at x = 6 is 18/7,
// about 2.57, yet the pixel belongs in row 2, so plain rounding to the nearest row would fail. In
// LineDownRight and its reverse, half steps stay on the starting side: x = 9 lies at 4.5 and gets
// row 4 going forwards but row 5 going backwards. Bars treat their edges differently: left and
// right are swapped when reversed, while a top below the bottom draws nothing.
const FigureCase kFigures[] = {
    {"LineToItself", [] { wfline(5, 5, 5, 5); }, Points({{5, 5}})},
    {"HorizontalLineStopsAtItsEnd", [] { wfline(0, 0, 3, 0); }, {{0, 0, 3, 0}}},
    {"ShallowLine", [] { wfline(0, 0, 7, 3); },
     Points({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 2}, {7, 3}})},
    {"LineDownRight", [] { wfline(0, 0, 10, 5); },
     Points({{0, 0},
             {1, 0},
             {2, 1},
             {3, 1},
             {4, 2},
             {5, 2},
             {6, 3},
             {7, 3},
             {8, 4},
             {9, 4},
             {10, 5}})},
    {"SameLineDrawnBackwards", [] { wfline(10, 5, 0, 0); },
     Points({{10, 5},
             {9, 5},
             {8, 4},
             {7, 4},
             {6, 3},
             {5, 3},
             {4, 2},
             {3, 2},
             {2, 1},
             {1, 1},
             {0, 0}})},
    {"LineFromOffTheLeftEdge", [] { wfline(-10, 100, 10, 100); }, {{0, 100, 10, 100}}},
    {"LineOffTheRightEdgeDoesNotWrap", [] { wfline(315, 50, 325, 50); }, {{315, 50, 319, 50}}},
    {"LineOffTheBottomEdge", [] { wfline(7, 195, 7, 205); }, {{7, 195, 7, 199}}},
    {"RectangleOfOnePoint", [] { wrectangle(7, 9, 7, 9); }, Points({{7, 9}})},
    {"RectangleOutline",
     [] { wrectangle(2, 3, 6, 5); },
     {{2, 3, 6, 3}, {2, 5, 6, 5}, {2, 3, 2, 5}, {6, 3, 6, 5}}},
    {"RectangleWithCornersSwapped",
     [] { wrectangle(6, 5, 2, 3); },
     {{2, 3, 6, 3}, {2, 5, 6, 5}, {2, 3, 2, 5}, {6, 3, 6, 5}}},
    {"BarWithTopBelowBottom", [] { wbar(0, 5, 10, 4); }, {}},
    {"BarWithLeftRightOfRight", [] { wbar(10, 0, 5, 0); }, {{5, 0, 10, 0}}},
    {"Bar", [] { wbar(2, 3, 4, 5); }, {{2, 3, 4, 5}}},
    {"BarOverTheBottomRightCorner", [] { wbar(317, 198, 322, 203); }, {{317, 198, 319, 199}}},
};

// GoogleTest finds this by argument-dependent lookup when it prints a case; otherwise it would
// dump the bytes of the struct.
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

// PrimitivesTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FigureTest : public PrimitivesTest, public ::testing::WithParamInterface<FigureCase> {};

TEST_P(FigureTest, DrawsExactlyItsPixelsInTheDrawingColour) {
  wsetcolor(9);
  GetParam().draw();
  Screen expected = BlankScreen();
  // Rectangles may overlap, as the corners of the outlines do, because all are filled with the
  // same colour. An empty list expects a blank screen.
  for (const auto& r : GetParam().pixels) FillRect(expected, r[0], r[1], r[2], r[3], 9);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
  EXPECT_EQ(CurrentColor, 9);
  // Nothing past the screen's 64,000 bytes either.
  const auto& vram = pc::machine().vram;
  // A bar drawn to row 203 without clipping would reach this area: (317, 200) has the offset
  // 64317.
  EXPECT_TRUE(std::all_of(vram.begin() + 64000, vram.end(), [](std::uint8_t b) { return b == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Figures, FigureTest, ::testing::ValuesIn(kFigures),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Font and text -----------------------------------------------------------

constexpr std::uint8_t kControlCodes[] = {7, 8, 9, 10, 13};

// Bell, backspace, tab, line feed and carriage return: a console acts on these codes instead of
// drawing them, so capturing its output yields no glyph of their own.
bool IsControlCode(int c) {
  return std::find(std::begin(kControlCodes), std::end(kControlCodes), c) !=
         std::end(kControlCodes);
}

TEST_F(PrimitivesTest, CapturedFontIsTheConsoleFontInkedInSeven) {
  int wrong_pixels = 0;
  for (int c = 0; c < 256; ++c) {
    const int source = IsControlCode(c) ? ' ' : c;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The console font packs a row into one byte with the leftmost pixel in the top bit: x = 0
        // tests 80h and x = 7 tests 01h. CHARSET spends a byte per pixel, row after row, hence the
        // index 8 * y + x.
        const bool ink = (pc::kConsoleFont[source][y] & (0x80 >> x)) != 0;
        if ((CHARSET[c][8 * y + x] == 7) != ink) {
          // Counts all the wrong pixels but describes the first five, as a shifted font would
          // otherwise report thousands.
          if (wrong_pixels++ < 5)
            ADD_FAILURE() << "glyph " << c << " pixel (" << x << ", " << y << ")";
        }
      }
    }
  }
  EXPECT_EQ(wrong_pixels, 0);
}

TEST_F(PrimitivesTest, ControlCodesHaveTheBlanksGlyph) {
  // The paper is refilled with 3 for each code, so nothing of the glyph before remains and a glyph
  // that painted its background would show up.
  const auto draw = [](std::uint8_t code) {
    pc::machine().vram.fill(3);
    wsetcolor(9);
    woutchar(4, 2, code);
    return CaptureScreen();
  };
  const Screen blank = draw(' ');
  for (const std::uint8_t c : kControlCodes) {
    SCOPED_TRACE(static_cast<int>(c));
    // The console's own glyph for the code has ink, so a capture of it differs.
    ASSERT_TRUE(std::any_of(std::begin(pc::kConsoleFont[c]), std::end(pc::kConsoleFont[c]),
                            [](std::uint8_t row) { return row != 0; }));
    EXPECT_TRUE(std::equal(std::begin(CHARSET[c]), std::end(CHARSET[c]), std::begin(CHARSET[32])));
    EXPECT_TRUE(SameScreen(blank, draw(c)));
  }
}

TEST_F(PrimitivesTest, CharacterDrawsInkOnlyOverWhatIsThere) {
  wsetcolor(3);
  // Covers exactly the 8 by 8 cell the character goes into, columns 10 to 17 and rows 20 to 27.
  // The gaps in the glyph must stay 3, unlike console text, which brings its own black paper.
  wbar(10, 20, 17, 27);
  wsetcolor(14);
  woutchar(10, 20, 'A');
  Screen expected = BlankScreen();
  FillRect(expected, 10, 20, 17, 27, 3);
  PutText(expected, 10, 20, "A", 14);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

TEST_F(PrimitivesTest, OnlyGlyphBytesOfExactlySevenAreInk) {
  // A glyph whose background holds other colours than the console's: only
  // the 7s are drawn.
  constexpr std::uint8_t kCode = 200;
  // CHARSET is global, so the glyph is saved here and put back right after drawing, before the
  // check, and other tests do not meet the altered one.
  std::uint8_t saved[64];
  std::copy(std::begin(CHARSET[kCode]), std::end(CHARSET[kCode]), saved);
  std::fill(std::begin(CHARSET[kCode]), std::end(CHARSET[kCode]), 0);
  // The values around 7 catch a looser test: 6 and 8 are its neighbours, 15 and 255 contain all
  // its bits, and 1 is merely not zero. Ink belongs at columns 0 and 7, which are x = 100 and 107.
  const std::uint8_t row0[8] = {7, 6, 8, 15, 255, 1, 0, 7};
  std::copy(std::begin(row0), std::end(row0), CHARSET[kCode]);
  // Row 5, column 3 of the glyph, which lands at (103, 55) when drawn at (100, 50).
  CHARSET[kCode][8 * 5 + 3] = 7;
  wsetcolor(11);
  woutchar(100, 50, kCode);
  std::copy(std::begin(saved), std::end(saved), CHARSET[kCode]);
  Screen expected = BlankScreen();
  PutPixel(expected, 100, 50, 11);
  PutPixel(expected, 107, 50, 11);
  PutPixel(expected, 103, 55, 11);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

struct TextCase {
  const char* name;
  int left;
  int top;
  // Handed over as a C string, so a text with a NUL inside would be cut off there.
  std::string text;
  // Glyphs expected on the screen: {left, top, character}.
  std::vector<std::tuple<int, int, char>> glyphs;
};

// After the line feed, B stands at x = 16, so the blank takes a full cell and the row stays the
// same. C8h is negative where char is signed, so it has to be made unsigned before it can index
// glyph 200. At (312, 196) the top four rows of A are visible, while B starts at x = 320 and is
// wholly off the screen.
const TextCase kTexts[] = {
    {"Empty", 0, 0, "", {}},
    {"OneLineEightPixelsApart", 3, 5, "Hi!", {{3, 5, 'H'}, {11, 5, 'i'}, {19, 5, '!'}}},
    // No control characters: a line feed draws the blank's glyph in its place.
    {"LineFeedIsNoLineBreak", 0, 0, "A\nB", {{0, 0, 'A'}, {16, 0, 'B'}}},
    {"EveryByteIsAGlyph", 0, 0, "\x01\xC8", {{0, 0, '\x01'}, {8, 0, '\xC8'}}},
    {"ClippedAtTheBottomRight", 312, 196, "AB", {{312, 196, 'A'}, {320, 196, 'B'}}},
    {"ClippedAtTheTopLeft", -4, -3, "W", {{-4, -3, 'W'}}},
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextTest : public PrimitivesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextTest, DrawsEachCharactersGlyph) {
  const TextCase& t = GetParam();
  wsetcolor(14);
  wouttextxy(t.left, t.top, t.text.c_str());
  Screen expected = BlankScreen();
  // The expected picture is built one character at a time at explicit positions, so the eight
  // pixel spacing is not taken from the code under test.
  for (const auto& [left, top, c] : t.glyphs) PutText(expected, left, top, std::string(1, c), 14);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(PrimitivesTest, EmptyTextMeasuresZeroByEight) {
  EXPECT_EQ(wgettextwidth(""), 0);
  EXPECT_EQ(wgettextheight(""), 8);
}

TEST_F(PrimitivesTest, TextWithAnEndPointerDrawsAndMeasuresNothing) {
  // Its address has nothing to do with the text; passing it as the extra argument is what counts.
  const int marker = 0;
  wsetcolor(14);
  wouttextxy(0, 0, "Hello", &marker);
  EXPECT_TRUE(SameScreen(BlankScreen(), CaptureScreen()));
  EXPECT_EQ(wgettextwidth("Hello", &marker), 0);
  EXPECT_EQ(wgettextheight("Hello", &marker), 0);
}

TEST_F(PrimitivesTest, TextWidthIsEightPerCharacterIn16Bits) {
  const struct {
    std::size_t length;
    // The width wraps as a signed 16-bit number. 4095 characters give 32760, the last width that
    // fits; 4096 give 32768, which reads as -32768, and 4097 give 32776 - 65536 = -32760.
    int width;
  } cases[] = {{1, 8}, {255, 2040}, {4095, 32760}, {4096, -32768}, {4097, -32760}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'x');
    EXPECT_EQ(wgettextwidth(text.c_str()), c.width) << c.length << " characters";
    EXPECT_EQ(wgettextheight(text.c_str()), 8) << c.length << " characters";
  }
}

// --- Palette -----------------------------------------------------------------

void SetDacEntry(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Three bytes per entry in the order red, green, blue, so entry 200 occupies bytes 600 to 602.
  // The index must lie between 0 and 255.
  auto& dac = pc::machine().dac;
  dac[static_cast<std::size_t>(3 * index)] = red;
  dac[static_cast<std::size_t>(3 * index + 1)] = green;
  dac[static_cast<std::size_t>(3 * index + 2)] = blue;
}

// Taking the array by reference fixes its length at 256 when compiling. The tests fill it with
// AAh, so that an entry left unwritten can be told from one that was read.
void FillPalette(ARGBQUAD (&palette)[256], std::uint8_t byte) {
  for (ARGBQUAD& q : palette) q = {byte, byte, byte, byte};
}

// Six-bit values are multiplied by four and not stretched to the full range: 63 becomes 252, not
// 255, and 31 becomes 124. The reserved byte starts as AAh, so finding 0 shows that it was
// written.
TEST_F(PrimitivesTest, OneEntryReadsAsFourTimesItsSixBitValues) {
  const struct {
    int index;
    std::uint8_t red, green, blue;
    int rgb_red, rgb_green, rgb_blue;
  } cases[] = {
      {200, 63, 0, 31, 252, 0, 124},
      {0, 1, 2, 3, 4, 8, 12},
      {255, 63, 63, 63, 252, 252, 252},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    SetDacEntry(c.index, c.red, c.green, c.blue);
    ARGBQUAD q{0xAA, 0xAA, 0xAA, 0xAA};
    wgetrgb(static_cast<std::uint8_t>(c.index), &q);
    EXPECT_EQ(q.rgbRed, c.rgb_red);
    EXPECT_EQ(q.rgbGreen, c.rgb_green);
    EXPECT_EQ(q.rgbBlue, c.rgb_blue);
    EXPECT_EQ(q.rgbReserved, 0);
  }
}

TEST_F(PrimitivesTest, WholePaletteReadsEveryEntryInOrder) {
  // Each entry different, each channel different: index k has red k % 64,
  // green (k + 21) % 64 and blue 63 - k % 64.
  for (int k = 0; k < 256; ++k) {
    SetDacEntry(k, static_cast<std::uint8_t>(k % 64), static_cast<std::uint8_t>((k + 21) % 64),
                static_cast<std::uint8_t>(63 - k % 64));
  }
  // Replaces the pattern's 8, 29, 55 for this entry, which is why the loop below skips 200 and it
  // is checked by itself.
  SetDacEntry(200, 63, 0, 31);
  ARGBQUAD palette[256];
  FillPalette(palette, 0xAA);
  wgetpalette(palette);
  EXPECT_EQ(palette[200].rgbRed, 252);
  EXPECT_EQ(palette[200].rgbGreen, 0);
  EXPECT_EQ(palette[200].rgbBlue, 124);
  EXPECT_EQ(palette[200].rgbReserved, 0);
  int wrong = 0;
  for (int k = 0; k < 256; ++k) {
    if (k == 200) continue;
    const ARGBQUAD q = palette[k];
    if (q.rgbRed != 4 * (k % 64) || q.rgbGreen != 4 * ((k + 21) % 64) ||
        q.rgbBlue != 4 * (63 - k % 64) || q.rgbReserved != 0) {
      if (wrong++ < 5) ADD_FAILURE() << "entry " << k;
    }
  }
  EXPECT_EQ(wrong, 0);
  // A successful read leaves the graphics mode alone; the text mode belongs to the failure tested
  // next.
  EXPECT_EQ(pc::machine().mode, pc::VideoMode::Vga256);
}

TEST_F(PrimitivesTest, PaletteWithoutItsBufferGoesToTextModeAndSaysSo) {
  ARGBQUAD palette[256];
  FillPalette(palette, 0xAA);
  // Set after the fixture has started up and right before the call, so the failure falls inside
  // wgetpalette and not in the set-up.
  pc::heap_fail_after(1);
  ::testing::internal::CaptureStdout();
  wgetpalette(palette);
  // The capture ends before the first check, so a failing one cannot leave standard output
  // redirected.
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nNot enough memory.\n");
  EXPECT_EQ(pc::machine().mode, pc::VideoMode::Text80);
  for (int k = 0; k < 256; ++k) {
    const ARGBQUAD q = palette[k];
    // Stops at the first entry that was touched instead of reporting up to 256 of them.
    ASSERT_TRUE(q.rgbBlue == 0xAA && q.rgbGreen == 0xAA && q.rgbRed == 0xAA &&
                q.rgbReserved == 0xAA)
        << "entry " << k << " was written";
  }
}

// --- Mouse -------------------------------------------------------------------

TEST_F(PrimitivesTest, MouseReadHalvesXAndCountsOnlyTheLeftButton) {
  const struct {
    int x2, y;
    std::uint16_t buttons;
    int mx, my, but;
  } cases[] = {
      {639, 199, 3, 319, 199, 1},  // left and right
      {639, 199, 2, 319, 199, 0},  // right only
      {1, 0, 0, 0, 0, 0},          // half a column rounds down
      {0, 0, 1, 0, 0, 1},          // left only
      {320, 100, 4, 160, 100, 0},  // middle only
      {3, 7, 5, 1, 7, 1},          // left and middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x2 << " y " << c.y << " buttons " << c.buttons);
    pc::Machine& m = pc::machine();
    // Written straight into the machine, because the cases need odd doubled columns such as 639,
    // while mouse_move(319, 199) reads back as 638. Halving drops the remainder: 639 gives 319 and
    // 3 gives 1.
    m.mouse_x2 = c.x2;
    m.mouse_y = c.y;
    // The left button is bit 0, so 5 (left and middle) counts as 1 while 2 and 4 count as 0.
    m.buttons = c.buttons;
    // These are globals that keep their values between cases. No case expects -5, so a variable
    // that mread leaves alone is caught.
    mx = my = but = -5;
    mread();
    EXPECT_EQ(mx, c.mx);
    EXPECT_EQ(my, c.my);
    EXPECT_EQ(but, c.but);
  }
}

// Hides add up: after two moff calls the first mon still leaves the pointer hidden, and the second
// brings it back. Code that hides the pointer while drawing must therefore pair each moff with one
// mon.
TEST_F(PrimitivesTest, MouseShowAndHideNestThroughTheWrapper) {
  minit();
  EXPECT_FALSE(pc::pointer_shown());
  mon();
  EXPECT_TRUE(pc::pointer_shown());
  moff();
  moff();
  mon();
  EXPECT_FALSE(pc::pointer_shown());
  mon();
  EXPECT_TRUE(pc::pointer_shown());
}

}  // namespace
