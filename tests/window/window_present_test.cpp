// The window's presents on SDL's dummy video driver, whose window surface
// the test reads: after presents of only what changed (a cell and its
// preview pixel drawn, the pointer moved, the palette changed) the window
// holds exactly what a present of the whole window gives, and the frame's
// rule says, and a present of a change leaves the rest of the window as it
// was.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "frontends/common/frame_picture.h"
#include "platform/machine.h"
#include "window/dummy_window.h"

namespace pc::window {
namespace {

constexpr int kWindowW = 640;  // scale 2
constexpr int kWindowH = 400;

class WindowPresent : public DummyWindowTest {
 protected:
  WindowPresent()
      : DummyWindowTest({.machine = test_support::EditorSetup::kPalette, .mouse = true}) {}

  // A pause longer than a display frame, in which the front end presents
  // what changed.
  void Present() { front.delay(40); }
  // The same after the window system asks for the window again.
  void PresentWhole() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(front.sdl_window());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Present();
  }

  SDL_Surface* Surface() const { return SDL_GetWindowSurface(front.sdl_window()); }

  // The window's pixels, row by row.
  std::vector<std::uint32_t> WindowPixels() const {
    SDL_Surface* const s = Surface();
    std::vector<std::uint32_t> pixels;
    if (s == nullptr || s->format->BytesPerPixel != 4) return pixels;
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      pixels.insert(pixels.end(), row, row + s->w);
    }
    return pixels;
  }

  // What the window should show of the machine now: each window pixel the
  // colour of the frame pixel under its centre (the frame fills the window
  // at scale 2), as 0xRRGGBB.
  static std::vector<std::uint32_t> Expected() {
    frontends::Picture picture{};
    frontends::compose_picture(machine(), picture);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kWindowH; ++y) {
      for (int x = 0; x < kWindowW; ++x) {
        const int fx = (2 * x + 1) * 320 / (2 * kWindowW);
        const int fy = (2 * y + 1) * 200 / (2 * kWindowH);
        pixels.push_back(picture[static_cast<std::size_t>(fy * 320 + fx)] & 0x00FFFFFFu);
      }
    }
    return pixels;
  }

  static std::vector<std::uint32_t> Colours(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& p : pixels) p &= 0x00FFFFFFu;
    return pixels;
  }

  // The first window pixel where a and b differ, for the failure message.
  static std::string FirstDifference(const std::vector<std::uint32_t>& a,
                                     const std::vector<std::uint32_t>& b) {
    if (a.size() != b.size())
      return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) {
        return "at (" + std::to_string(i % kWindowW) + ", " + std::to_string(i / kWindowW) + ")";
      }
    }
    return "none";
  }

  static void PaintSquare(int x0, int y0, int side, std::uint8_t colour) {
    for (int y = y0; y < y0 + side; ++y) {
      for (int x = x0; x < x0 + side; ++x)
        machine().vram[static_cast<std::size_t>(y * 320 + x)] = colour;
    }
  }
};

TEST_F(WindowPresent, PresentsOfWhatChangedShowWhatAWholePresentShows) {
  ASSERT_NE(Surface(), nullptr);
  ASSERT_EQ(Surface()->w, kWindowW);
  ASSERT_EQ(Surface()->h, kWindowH);
  mon();
  mouse_move(200, 100);
  Present();
  ASSERT_EQ(Colours(WindowPixels()), Expected())
      << FirstDifference(Colours(WindowPixels()), Expected());

  // A cell's square and, far from it in the same rows, its preview pixel.
  PaintSquare(9, 12, 3, 4);
  machine().vram[10 * 320 + 250] = 4;
  Present();
  EXPECT_EQ(Colours(WindowPixels()), Expected())
      << FirstDifference(Colours(WindowPixels()), Expected());
  // The pointer moved a little, then far; a square drawn under it.
  mouse_move(203, 102);
  Present();
  mouse_move(20, 180);
  PaintSquare(18, 178, 5, 1);
  Present();
  EXPECT_EQ(Colours(WindowPixels()), Expected())
      << FirstDifference(Colours(WindowPixels()), Expected());
  // A palette entry changed: every pixel of that colour.
  machine().dac[3 * 4] = 63;
  Present();
  EXPECT_EQ(Colours(WindowPixels()), Expected())
      << FirstDifference(Colours(WindowPixels()), Expected());

  const std::vector<std::uint32_t> after_changes = WindowPixels();
  PresentWhole();
  EXPECT_EQ(WindowPixels(), after_changes) << FirstDifference(WindowPixels(), after_changes);
}

TEST_F(WindowPresent, APresentOfAChangeLeavesTheRestOfTheWindowAlone) {
  Present();
  // A mark where nothing will change, which only a present of the whole
  // window paints over.
  SDL_Surface* const s = Surface();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->format->BytesPerPixel, 4);
  const int mark_x = 600;
  const int mark_y = 380;
  auto* const mark =
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + mark_y * s->pitch) +
      mark_x;
  const std::uint32_t shown = *mark;
  *mark = shown ^ 0x00FFFFFFu;

  PaintSquare(9, 12, 3, 4);
  Present();
  EXPECT_EQ(*mark, shown ^ 0x00FFFFFFu) << "a present of a change painted the whole window";
  std::vector<std::uint32_t> expected = Expected();
  expected[static_cast<std::size_t>(mark_y * kWindowW + mark_x)] ^= 0x00FFFFFFu;
  EXPECT_EQ(Colours(WindowPixels()), expected)
      << FirstDifference(Colours(WindowPixels()), expected);

  PresentWhole();
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(Surface()->pixels) +
                                              mark_y * Surface()->pitch + mark_x * 4) &
                0x00FFFFFFu,
            shown & 0x00FFFFFFu);
  EXPECT_EQ(Colours(WindowPixels()), Expected());
}

}  // namespace
}  // namespace pc::window
