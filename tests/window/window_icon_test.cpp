// The window's icon: the icon's PIC picture, each cell a square of
// kWindowIconScale pixels, in the VGA's default colours, index 255 clear.
#include "frontends/sdl/window_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/vga_palette.h"

namespace pc::window {
namespace {

// The committed icon's numbers, read as plain decimal numbers.
std::vector<int> IconNumbers() {
  std::ifstream in(PAINT13_ICON_PIC);
  return std::vector<int>(std::istream_iterator<int>(in), {});
}

TEST(WindowIcon, IsTheIconPictureMadeLargerInTheDefaultColours) {
  const std::vector<int> numbers = IconNumbers();
  ASSERT_GE(numbers.size(), 2u);
  const int width = numbers[0];
  const int height = numbers[1];
  ASSERT_EQ(numbers.size(), 2u + static_cast<std::size_t>(width * height));
  const std::array<std::uint8_t, 768> vga = default_vga_palette();

  SDL_Surface* icon = make_window_icon();
  ASSERT_NE(icon, nullptr) << SDL_GetError();
  EXPECT_EQ(icon->w, width * kWindowIconScale);
  EXPECT_EQ(icon->h, height * kWindowIconScale);
  ASSERT_EQ(icon->format->format, SDL_PIXELFORMAT_RGBA32);
  int mismatches = 0;
  for (int y = 0; y < icon->h && mismatches < 5; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(icon->pixels) + y * icon->pitch;
    for (int x = 0; x < icon->w && mismatches < 5; ++x) {
      const int index = numbers[2 + (y / kWindowIconScale) * width + x / kWindowIconScale];
      // The DAC's 6-bit values as 8 bits: the top two bits repeated below.
      std::uint8_t expected[4];
      for (int c = 0; c < 3; ++c) {
        const int v = vga[3 * index + c];
        expected[c] = static_cast<std::uint8_t>(v << 2 | v >> 4);
      }
      expected[3] = index == 255 ? 0 : 255;
      for (int c = 0; c < 4; ++c) {
        if (row[4 * x + c] != expected[c]) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                        << int{row[4 * x + c]} << ", expected " << int{expected[c]} << " for index "
                        << index;
          ++mismatches;
          break;
        }
      }
    }
  }
  SDL_FreeSurface(icon);
}

}  // namespace
}  // namespace pc::window
