// The colour rule for pictures with colours of their own: the screen's
// palette as start-up reads it, the nearest colour of each pixel with the
// lowest index among equals, transparent pixels as colour 0, and
// Floyd-Steinberg dithering in the same palette. Expected indices come
// from tests/support/expected_colours.h, worked out from the rule's
// definition.
#include "picture_files/colour_rule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/screen_palette.h"
#include "support/editor_fixture.h"
#include "support/expected_colours.h"

namespace {

namespace pf = picture_files;
using test_support::expected_index;

// Checks ColourRule, NearestColour and FindNearestColours against expected_index, which works the
// answer out separately. The fixture test first ties pf::ScreenPalette() to the palette held in
// PaintClass, so the tests after it can use that palette without an editor. A rule is built from a
// palette and a dithering switch, Begin takes the row width, and MapRow then turns each row of
// four-byte pixels into one index per pixel. Field runs that sequence over a whole square, because
// dithering shows only across many cells.
class ScreenPaletteTest : public test_support::EditorFixture {};

TEST_F(ScreenPaletteTest, IsThePaletteStartUpReadsFromTheDac) {
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  for (int k = 0; k < 256; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(palette[k].rgbRed, PaintClass::Palette[k].rgbRed);
    EXPECT_EQ(palette[k].rgbGreen, PaintClass::Palette[k].rgbGreen);
    EXPECT_EQ(palette[k].rgbBlue, PaintClass::Palette[k].rgbBlue);
    EXPECT_EQ(palette[k].rgbReserved, 0);
  }
  EXPECT_EQ(palette[15].rgbRed, 252);  // 63 as the editor reads it
}

struct ColourCase {
  std::string name;
  // Each from 0 to 255, with alpha 255 opaque; the test narrows them to bytes for MapRow and gives
  // the ints to expected_index.
  int red, green, blue, alpha;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourRuleCase : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourRuleCase, TakesTheNearestColour) {
  const ColourCase& c = GetParam();
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  pf::ColourRule rule(palette.data(), false);
  rule.Begin(1);
  const std::uint8_t pixel[4] = {
      static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
      static_cast<std::uint8_t>(c.blue), static_cast<std::uint8_t>(c.alpha)};
  // Not 0, because 0 is the right answer for black: a MapRow that wrote nothing would otherwise
  // pass that case.
  std::uint8_t index = 77;
  rule.MapRow(pixel, &index);
  EXPECT_EQ(index, expected_index(c.red, c.green, c.blue, c.alpha));
}

// White at 255 lies 3 above the brightest level of the palette, 4 * 63 = 252, so it has no exact
// match. The alphas 128 and 127 are neighbours in the middle of the range, where a limit moved by
// one would show.
INSTANTIATE_TEST_SUITE_P(Colours, ColourRuleCase,
                         ::testing::Values(ColourCase{"Black", 0, 0, 0, 255},
                                           ColourCase{"White", 255, 255, 255, 255},
                                           ColourCase{"PaletteWhite", 252, 252, 252, 255},
                                           ColourCase{"PureRed", 255, 0, 0, 255},
                                           ColourCase{"CgaBrown", 168, 84, 0, 255},
                                           ColourCase{"MidGrey", 128, 128, 128, 255},
                                           ColourCase{"Orange", 255, 128, 0, 255},
                                           ColourCase{"DarkTeal", 0, 60, 70, 255},
                                           ColourCase{"HalfTransparentRed", 255, 0, 0, 128},
                                           ColourCase{"MostlyTransparentWhite", 255, 255, 255, 127},
                                           ColourCase{"ClearWhite", 255, 255, 255, 0}),
                         [](const ::testing::TestParamInfo<ColourCase>& param) {
                           return param.param.name;
                         });

TEST(ColourRule, EveryFifthLevelOfEachChannelGivesTheNearestColour) {
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  // One rule serves all 52 * 52 rows, with a Begin before each, so anything left over from an
  // earlier row would show as a wrong index. Each row holds the 52 blue levels 0, 5, ... 255, and
  // pixel x has blue 5 * x.
  pf::ColourRule rule(palette.data(), false);
  std::vector<std::uint8_t> row;
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 5) {
      row.clear();
      for (int b = 0; b < 256; b += 5) {
        row.insert(row.end(), {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                               static_cast<std::uint8_t>(b), 255});
      }
      const std::size_t width = row.size() / 4;
      rule.Begin(width);
      std::vector<std::uint8_t> out(width);
      rule.MapRow(row.data(), out.data());
      for (std::size_t x = 0; x < width; ++x) {
        ASSERT_EQ(out[x], expected_index(r, g, static_cast<int>(5 * x)))
            << r << "," << g << "," << 5 * x;
      }
    }
  }
}

TEST(ColourRule, ATieGoesToTheLowestIndex) {
  // Entries 248 to 255 are black like entry 0: black takes 0, never one
  // of them.
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  // The levels are unsigned, so a sum of 0 means that all three are 0. Without two black entries
  // there would be no tie to test.
  ASSERT_EQ(palette[0].rgbRed + palette[0].rgbGreen + palette[0].rgbBlue, 0);
  ASSERT_EQ(palette[255].rgbRed + palette[255].rgbGreen + palette[255].rgbBlue, 0);
  EXPECT_EQ(pf::NearestColour(palette[255], palette.data()), 0);
  // Each entry of the palette maps to the first entry of its colour.
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(pf::NearestColour(palette[k], palette.data()),
              expected_index(palette[k].rgbRed, palette[k].rgbGreen, palette[k].rgbBlue))
        << k;
  }
}

TEST(ColourRule, TheBmpTableMappingIsTheSameRule) {
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  ARGBQUAD table[256];
  for (int i = 0; i < 256; ++i) {
    // The fields stand in the order blue, green, red, reserved: entry 10 is blue 370 % 256 = 114,
    // green 110, red 245, reserved 10. The reserved byte varies while the expected index uses the
    // three colours alone, so a mapping that took it for alpha would fail.
    table[i] = {static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(i * 11 % 256),
                static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i)};
  }
  std::uint8_t colors[256];
  pf::FindNearestColours(table, palette.data(), colors);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(colors[i], expected_index(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue)) << i;
  }
}

// A 64 x 64 field of one colour, mapped with or without dithering.
std::vector<std::uint8_t> Field(int red, int green, int blue, bool dither) {
  constexpr std::size_t kSide = 64;
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  pf::ColourRule rule(palette.data(), dither);
  // Called once for the whole field and not for each row, since the dithering error has to pass
  // from one MapRow call to the next.
  rule.Begin(kSide);
  std::vector<std::uint8_t> row;
  for (std::size_t x = 0; x < kSide; ++x) {
    row.insert(row.end(), {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                           static_cast<std::uint8_t>(blue), 255});
  }
  std::vector<std::uint8_t> cells(kSide * kSide);
  for (std::size_t y = 0; y < kSide; ++y) rule.MapRow(row.data(), cells.data() + y * kSide);
  return cells;
}

TEST(ColourRule, DitheringMixesColoursWhoseAverageIsTheField) {
  // 100, 100, 100 lies between the greys 96 and 112 (levels 24 and 28
  // times 4).
  const std::vector<std::uint8_t> plain = Field(100, 100, 100, false);
  // Without dithering every pixel gets the same answer, the grey 96, which is 4 away while 112 is
  // 12 away.
  EXPECT_EQ(std::set<std::uint8_t>(plain.begin(), plain.end()).size(), 1U);
  const std::vector<std::uint8_t> dithered = Field(100, 100, 100, true);
  EXPECT_GE(std::set<std::uint8_t>(dithered.begin(), dithered.end()).size(), 2U);
  const std::array<test_support::Rgb8, 256> palette = test_support::screen_palette_rgb();
  double sum[3] = {0, 0, 0};
  for (const std::uint8_t index : dithered) {
    sum[0] += palette[index].red;
    sum[1] += palette[index].green;
    sum[2] += palette[index].blue;
  }
  // Three cells of 96 to one of 112 average (3 * 96 + 112) / 4 = 100. The undithered field would
  // miss by 4; the tolerance of 1 leaves room for error not yet spent at the field's edges.
  for (const double s : sum) EXPECT_NEAR(s / static_cast<double>(dithered.size()), 100.0, 1.0);
}

TEST(ColourRule, DitheringLeavesAPaletteColourAsItIs) {
  const std::array<test_support::Rgb8, 256> palette = test_support::screen_palette_rgb();
  const test_support::Rgb8 c = palette[40];
  // An exact palette colour leaves no error to spread, so all 4096 cells must agree. The index is
  // looked up and not taken as 40, because the rule prefers the first entry of a colour.
  const std::vector<std::uint8_t> dithered = Field(c.red, c.green, c.blue, true);
  for (const std::uint8_t index : dithered)
    ASSERT_EQ(index, expected_index(c.red, c.green, c.blue));
}

}  // namespace
