// The window's parts that need no window: where the frame sits, which
// frame pixel a window position falls on, the picture's colours and
// pointer, the arrow bitmap, and the keyboard's codes.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "frontends/common/frame_picture.h"
#include "frontends/common/pc_keyboard_table.h"
#include "frontends/common/pointer_arrow.h"
#include "frontends/sdl/key_codes.h"
#include "platform/machine.h"

namespace frontends {
namespace {

// Each field gets its own non-fatal check, so one bad rectangle reports all its wrong fields.
// Failures point at these lines and not at the caller, so in a test with several calls the values
// tell which one failed.
void expect_rect(const Rect& r, int x, int y, int w, int h) {
  EXPECT_EQ(r.x, x);
  EXPECT_EQ(r.y, y);
  EXPECT_EQ(r.w, w);
  EXPECT_EQ(r.h, h);
}

// 640 / 320 and 400 / 200 both give scale 2 with nothing left over, so there are no bars and the
// origin is 0, 0.
TEST(FitFrame, FillsAWindowOfExactlyTheFrameSize) {
  expect_rect(fit_frame(640, 400, false), 0, 0, 640, 400);
}

// The smaller of the two quotients, rounded down, sets the scale for both axes, and the space left
// over is halved. In the second case scale 5 leaves 320 columns and 80 rows, hence the origin 160,
// 40.
TEST(FitFrame, TakesTheLargestWholeScaleAndCentresIt) {
  // 1000 / 320 = 3.1 and 700 / 200 = 3.5: scale 3, 960 x 600, bars of 20 and 50.
  expect_rect(fit_frame(1000, 700, false), 20, 50, 960, 600);
  // Height limits: 1920 / 320 = 6 but 1080 / 200 = 5.4.
  expect_rect(fit_frame(1920, 1080, false), 160, 40, 1600, 1000);
}

TEST(FitFrame, NeverGoesBelowScaleOne) {
  // 300 / 320 and 100 / 200 both round down to 0, which would give an empty frame, so scale 1 is
  // the floor. Centring a frame larger than the window makes the origin negative: (300 - 320) / 2
  // = -10 and (100 - 200) / 2 = -50. Users of the rectangle must accept that.
  expect_rect(fit_frame(300, 100, false), -10, -50, 320, 200);
}

TEST(FitFrame, AspectMakesTheFrameFourByThree) {
  // 1280 / 320 = 4 and 1024 / 240 = 4.27: 1280 x 960.
  expect_rect(fit_frame(1280, 1024, true), 0, 32, 1280, 960);
  // With the aspect on, a scale step is 240 output rows and not 200, so 960 / 320 and 720 / 240
  // both give 3 and the frame fills the window exactly.
  expect_rect(fit_frame(960, 720, true), 0, 0, 960, 720);
}

TEST(FramePoint, MapsEachScaledPixelToItsFramePixel) {
  const Rect r{20, 50, 960, 600};  // scale 3
  // At scale 3 output columns 20 to 22 belong to frame column 0, and 23 begins column 1. Both ends
  // of the run are checked, so an offset of one pixel either way fails.
  EXPECT_EQ(frame_point(r, 20, 50).x, 0);
  EXPECT_EQ(frame_point(r, 22, 52).y, 0);
  EXPECT_EQ(frame_point(r, 23, 53).x, 1);
  EXPECT_EQ(frame_point(r, 23, 53).y, 1);
  // Output column 49 is the last of frame column 9 and output row 89 the first of frame row 13.
  // Mixing the ends, and using different numbers for x and y, also shows up swapped axes.
  EXPECT_EQ(frame_point(r, 20 + 3 * 9 + 2, 50 + 3 * 13).x, 9);
  EXPECT_EQ(frame_point(r, 20 + 3 * 9 + 2, 50 + 3 * 13).y, 13);
  // The frame's last output pixel: 20 + 960 - 1 and 50 + 600 - 1.
  EXPECT_EQ(frame_point(r, 979, 649).x, 319);
  EXPECT_EQ(frame_point(r, 979, 649).y, 199);
}

TEST(FramePoint, ClampsPositionsOnTheBarsToTheFrameEdge) {
  const Rect r{20, 50, 960, 600};
  EXPECT_EQ(frame_point(r, 0, 0).x, 0);
  EXPECT_EQ(frame_point(r, 0, 0).y, 0);
  EXPECT_EQ(frame_point(r, 19, 49).x, 0);  // one output pixel left of and above the frame
  EXPECT_EQ(frame_point(r, 19, 49).y, 0);
  // 980, 650 is the first position past the frame. Unclamped it would give column 960 / 3 = 320
  // and row 200, one beyond the last valid index of each.
  EXPECT_EQ(frame_point(r, 980, 650).x, 319);
  EXPECT_EQ(frame_point(r, 5000, 5000).y, 199);
  EXPECT_EQ(frame_point(r, -300, -300).x, 0);
}

TEST(FramePoint, FollowsTheTallerPixelsOfTheAspectFrame) {
  const Rect r{0, 0, 1280, 960};  // each frame row is 4.8 output rows
  // A row is chosen by the centre of the output pixel: 4.5 / 4.8 is below 1 and gives row 0, while
  // 5.5 / 4.8 = 1.15 gives row 1.
  EXPECT_EQ(frame_point(r, 0, 4).y, 0);
  EXPECT_EQ(frame_point(r, 0, 5).y, 1);
  // Row 3 begins 14.4 output rows down: output row 14 has its centre in it.
  EXPECT_EQ(frame_point(r, 0, 13).y, 2);
  // This case tells centres from top edges: 14.5 / 4.8 = 3.02 gives row 3, where 14 / 4.8 = 2.9
  // would give row 2.
  EXPECT_EQ(frame_point(r, 0, 14).y, 3);
  EXPECT_EQ(frame_point(r, 0, 959).y, 199);
  EXPECT_EQ(frame_point(r, 1279, 0).x, 319);
}

// Full level must reach full brightness: a plain shift left by two would end at 252 for 63. The
// values agree with filling the low two bits from the level's top two, for example 16 gives 64 + 1
// = 65 and 32 gives 128 + 2 = 130.
TEST(DacLevels, SpreadSixBitsOverEight) {
  EXPECT_EQ(dac_to_8bit(0), 0);
  EXPECT_EQ(dac_to_8bit(63), 255);
  EXPECT_EQ(dac_to_8bit(1), 4);
  EXPECT_EQ(dac_to_8bit(16), 65);
  EXPECT_EQ(dac_to_8bit(32), 130);
}

// Every test starts from a mode 13h screen filled with colour 5 and the pointer hidden, then
// changes only what it is about. A pixel that is not kColour5 was therefore put there by the test
// or by the code it calls.
class ComposePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    m.mode = pc::VideoMode::Vga256;
    // A level of -1 hides the pointer; the tests that want the arrow set it to 0.
    m.pointer_level = -1;
    // Three different levels, so that swapped colour channels cannot pass unnoticed.
    set_dac(5, 10, 20, 30);
    set_dac(15, 63, 63, 63);
    set_dac(0, 0, 0, 0);
    m.vram.fill(5);
  }
  // The DAC is a flat array of three levels per entry in the order red, green, blue, each from 0
  // to 63; entry 5 starts at index 15.
  void set_dac(int entry, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    m.dac[3 * entry] = r;
    m.dac[3 * entry + 1] = g;
    m.dac[3 * entry + 2] = b;
  }
  // There is no range check: an x of 320 would read column 0 of the next row.
  std::uint32_t at(int x, int y) const { return out[static_cast<std::size_t>(y * 320 + x)]; }

  // Entry 5 after widening to eight bits, as opaque 0xAARRGGBB: 10 becomes 40, 20 becomes 80 + 1 =
  // 81 and 30 becomes 120 + 1 = 121.
  static constexpr std::uint32_t kColour5 = 0xFF000000u | (40u << 16) | (81u << 8) | 121u;
  pc::Machine m;
  Picture out{};
};

TEST_F(ComposePicture, ShowsDisplayMemoryThroughTheDac) {
  // Index 321 is 1 * 320 + 1, the pixel at 1, 1; index 63999 is 199 * 320 + 319, the last one.
  // Together they check the row length and the end of the memory.
  m.vram[321] = 15;
  m.vram[63999] = 0;
  compose_picture(m, out);
  EXPECT_EQ(at(0, 0), kColour5);
  EXPECT_EQ(at(1, 1), 0xFFFFFFFFu);
  EXPECT_EQ(at(319, 199), 0xFF000000u);
}

TEST_F(ComposePicture, IsBlackOutsideMode13h) {
  m.mode = pc::VideoMode::Text80;
  // The pointer is switched on here so that the test also proves the arrow stays out of a picture
  // in another mode.
  m.pointer_level = 0;
  compose_picture(m, out);
  for (const std::uint32_t p : out) ASSERT_EQ(p, 0xFF000000u);
}

TEST_F(ComposePicture, DrawsTheArrowWithItsTipOnThePointer) {
  m.pointer_level = 0;
  // mouse_x2 counts in half frame pixels, so 200 means column 100; mouse_y counts in whole rows.
  m.mouse_x2 = 2 * 100;
  m.mouse_y = 50;
  const pc::Machine before = m;
  compose_picture(m, out);
  for (int y = 0; y < kArrowHeight; ++y) {
    for (int x = 0; x < kArrowWidth; ++x) {
      const ArrowPixel p = arrow_pixel(x, y);
      // Clear pixels of the bitmap must let the picture through, so the background colour is
      // expected there.
      const std::uint32_t want = p == ArrowPixel::Fill      ? 0xFFFFFFFFu
                                 : p == ArrowPixel::Outline ? 0xFF000000u
                                                            : kColour5;
      ASSERT_EQ(at(100 - kArrowHotX + x, 50 - kArrowHotY + y), want) << x << "," << y;
    }
  }
  // The neighbours left of and above the tip keep the background; an arrow drawn one pixel too far
  // left or up would be caught here.
  EXPECT_EQ(at(99, 50), kColour5);
  EXPECT_EQ(at(100, 49), kColour5);
  EXPECT_EQ(m.vram, before.vram) << "the pointer must stay out of display memory";
}

TEST_F(ComposePicture, LeavesThePointerOutWhileHidden) {
  // The position is well inside the frame, so only the level can be what keeps the arrow out.
  m.pointer_level = -1;
  m.mouse_x2 = 2 * 100;
  m.mouse_y = 50;
  compose_picture(m, out);
  for (const std::uint32_t p : out) ASSERT_EQ(p, kColour5);
}

TEST_F(ComposePicture, ClipsTheArrowAtTheRightAndBottomEdges) {
  m.pointer_level = 0;
  m.mouse_x2 = 2 * 315;
  m.mouse_y = 190;
  compose_picture(m, out);
  EXPECT_EQ(at(315, 190), 0xFF000000u);  // the tip
  // Nothing of the arrow wraps round onto the next rows' left edge.
  for (int y = 190; y < 200; ++y) {
    // A column past 319 used as y * 320 + x without clipping would land at the left edge one row
    // down, which is where this looks.
    for (int x = 0; x < kArrowWidth; ++x) ASSERT_EQ(at(x, y), kColour5) << x << "," << y;
  }
}

TEST_F(ComposePicture, PaintsAPartAsTheWholeAndLeavesTheRestAlone) {
  m.pointer_level = 0;
  m.mouse_x2 = 2 * 100;
  m.mouse_y = 50;
  // A white pixel in column 104, while the first part below covers columns 98 to 102: it must not
  // appear in the partly painted picture.
  m.vram[52 * 320 + 104] = 15;
  Picture whole{};
  compose_picture(m, whole);
  // The marker's top byte is 0x12, while composed pixels have 0xFF there, so a marker left in
  // place can't be mistaken for a painted pixel, nor the reverse.
  out.fill(0x12345678u);
  // Across the arrow's left part, and reaching past the frame's right edge.
  const Rect parts[] = {{98, 48, 5, 8}, {300, 190, 40, 40}};
  for (const Rect& part : parts) compose_picture_part(m, out, part);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool inside = false;
      // The second part reaches column 339 and row 229. No clipping is needed here because x and y
      // run only over the frame; compose_picture_part has to do its own.
      for (const Rect& r : parts)
        inside = inside || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      const std::uint32_t want =
          inside ? whole[static_cast<std::size_t>(y * 320 + x)] : 0x12345678u;
      ASSERT_EQ(at(x, y), want) << x << "," << y;
    }
  }
}

TEST(Arrow, ItsRectangleIsItsBitmapAtThePointerClippedToTheFrame) {
  expect_rect(arrow_rect(100, 50), 100 - kArrowHotX, 50 - kArrowHotY, kArrowWidth, kArrowHeight);
  expect_rect(arrow_rect(315, 190), 315 - kArrowHotX, 190 - kArrowHotY, 320 - (315 - kArrowHotX),
              200 - (190 - kArrowHotY));
  // A pointer wholly outside the frame may give a negative width or height and not just zero, so
  // emptiness has to be tested with <= 0.
  const Rect gone = arrow_rect(400, 300);
  EXPECT_TRUE(gone.w <= 0 || gone.h <= 0);
}

TEST(Arrow, HasItsHotspotOnAnOpaquePixel) {
  EXPECT_NE(arrow_pixel(kArrowHotX, kArrowHotY), ArrowPixel::Clear);
}

TEST(Arrow, IsWhiteInsideABlackOutline) {
  int fill = 0;
  for (int y = 0; y < kArrowHeight; ++y) {
    for (int x = 0; x < kArrowWidth; ++x) {
      if (arrow_pixel(x, y) != ArrowPixel::Fill) continue;
      ++fill;
      // No fill pixel touches a clear one or the bitmap's edge.
      EXPECT_NE(arrow_pixel(x - 1, y), ArrowPixel::Clear) << x << "," << y;
      EXPECT_NE(arrow_pixel(x + 1, y), ArrowPixel::Clear) << x << "," << y;
      EXPECT_NE(arrow_pixel(x, y - 1), ArrowPixel::Clear) << x << "," << y;
      EXPECT_NE(arrow_pixel(x, y + 1), ArrowPixel::Clear) << x << "," << y;
    }
  }
  // Without this a bitmap with no fill at all would pass, since the loop above would check
  // nothing.
  EXPECT_GT(fill, 20);
  // Coordinates outside the bitmap count as Clear. The neighbour checks above rely on it: a fill
  // pixel in column 0 asks for column -1 and so fails.
  EXPECT_EQ(arrow_pixel(-1, 0), ArrowPixel::Clear);
  EXPECT_EQ(arrow_pixel(kArrowWidth, 0), ArrowPixel::Clear);
}

// What the window's glue decides on top of the keyboard table: which SDL
// modifier bits hold Shift, Ctrl, Alt and Num Lock, that keys with text
// are left to their text (but Ctrl with a letter of the host's layout),
// and that keys the PC lacks give nothing.
std::uint16_t word_of(SDL_Scancode key, SDL_Keycode sym, std::uint16_t mods = KMOD_NONE) {
  return pc::window::key_word(key, sym, mods);
}

TEST(SdlKeys, GiveNothingForKeysThePcLacks) {
  // Zero stands for "no key" in both make codes and key words.
  EXPECT_EQ(pc::window::make_code(SDL_SCANCODE_AUDIOPLAY), 0);
  EXPECT_EQ(pc::window::make_code(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(word_of(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), 0);
}

// key is the physical position and sym what the host's layout puts there. In word the high byte is
// the scan code and the low byte the character: 0x1C0D is key 1Ch with 0Dh. A word of 0 means that
// the key press itself gives nothing.
struct SdlKeyCase {
  const char* name;
  SDL_Scancode key;
  SDL_Keycode sym;
  std::uint16_t mods;
  std::uint16_t word;
};

void PrintTo(const SdlKeyCase& c, std::ostream* os) { *os << c.name; }

class SdlKeyWords : public ::testing::TestWithParam<SdlKeyCase> {};

TEST_P(SdlKeyWords, FollowTheModifiersHeld) {
  const SdlKeyCase& c = GetParam();
  EXPECT_EQ(word_of(c.key, c.sym, c.mods), c.word);
}

// For the keypad, Num Lock and Shift cancel out: with neither or both, KP_8 gives 0x4800, and with
// just one it gives 0. Ctrl with a letter gives the letter's place in the alphabet, so Z is 1Ah =
// 26. The names become test names, so they must be unique and hold only characters googletest
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Glue, SdlKeyWords,
    ::testing::Values(
        SdlKeyCase{"Plain", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x1C0D},
        SdlKeyCase{"LeftShift", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F00},
        SdlKeyCase{"RightShift", SDL_SCANCODE_F1, SDLK_F1, KMOD_RSHIFT, 0x5400},
        SdlKeyCase{"RightCtrl", SDL_SCANCODE_F10, SDLK_F10, KMOD_RCTRL, 0x6700},
        SdlKeyCase{"LeftAlt", SDL_SCANCODE_F3, SDLK_F3, KMOD_LALT, 0x6A00},
        SdlKeyCase{"RightAlt", SDL_SCANCODE_F3, SDLK_F3, KMOD_RALT, 0x6A00},
        SdlKeyCase{"CtrlLetter", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, 0x1E01},
        SdlKeyCase{"RightCtrlLetter", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, 0x2E03},
        SdlKeyCase{"CtrlShiftLetter", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 0x2C1A},
        // The letter is the layout's, the scan code the key's: Ctrl with the
        // key a French layout labels A (the PC's Q key).
        SdlKeyCase{"CtrlLetterOfTheLayout", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 0x1001},
        SdlKeyCase{"LetterIsText", SDL_SCANCODE_A, SDLK_a, KMOD_NONE, 0},
        SdlKeyCase{"SpaceIsText", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, 0},
        SdlKeyCase{"CtrlDigitIsText", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, 0},
        SdlKeyCase{"ModifierAlone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, 0},
        SdlKeyCase{"KeypadCursor", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, 0x4800},
        SdlKeyCase{"KeypadWithCtrl", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LCTRL, 0x4800},
        SdlKeyCase{"KeypadDigitIsText", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0},
        // With Num Lock on, Shift makes the keypad's keys cursor keys again;
        // with it off, Shift makes them digits, which come as text.
        SdlKeyCase{"NumLockAndShift", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
        SdlKeyCase{"NumLockAndRightShift", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM | KMOD_RSHIFT,
                   0x5200},
        SdlKeyCase{"ShiftMakesADigit", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_LSHIFT, 0},
        SdlKeyCase{"GreyKeysKeepTheirs", SDL_SCANCODE_UP, SDLK_UP, KMOD_NUM, 0x4800}),
    [](const ::testing::TestParamInfo<SdlKeyCase>& p) { return std::string(p.param.name); });

// SDL's scancode and the browser's code of each key of the PC keyboard:
// both must lead to the same key of the table.
struct HostKey {
  // SDL numbers its scancodes by USB keyboard usage, which is why the tests can pass this straight
  // to key_by_usb_usage.
  SDL_Scancode sdl;
  const char* browser;
};

// Shown by name in test names and messages.
void PrintTo(const HostKey& c, std::ostream* os) { *os << c.browser; }

class HostIdentifiers : public ::testing::TestWithParam<HostKey> {};

TEST_P(HostIdentifiers, NameTheSameKey) {
  const HostKey& k = GetParam();
  const PcKey* by_sdl = key_by_usb_usage(static_cast<std::uint16_t>(k.sdl));
  // This has to stop the test: two failed lookups would compare equal as null pointers, and the
  // last check reads through by_sdl.
  ASSERT_NE(by_sdl, nullptr);
  // The pointers are compared, so both lookups must reach the very same table entry and not just
  // an equal one.
  EXPECT_EQ(by_sdl, key_by_browser_code(k.browser));
  EXPECT_EQ(pc::window::make_code(k.sdl), by_sdl->make);
}

constexpr HostKey kHostKeys[] = {
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_1, "Digit1"},
    {SDL_SCANCODE_2, "Digit2"},
    {SDL_SCANCODE_3, "Digit3"},
    {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"},
    {SDL_SCANCODE_6, "Digit6"},
    {SDL_SCANCODE_7, "Digit7"},
    {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"},
    {SDL_SCANCODE_0, "Digit0"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "KeyQ"},
    {SDL_SCANCODE_W, "KeyW"},
    {SDL_SCANCODE_E, "KeyE"},
    {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_Y, "KeyY"},
    {SDL_SCANCODE_U, "KeyU"},
    {SDL_SCANCODE_I, "KeyI"},
    {SDL_SCANCODE_O, "KeyO"},
    {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDL_SCANCODE_A, "KeyA"},
    {SDL_SCANCODE_S, "KeyS"},
    {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"},
    {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_J, "KeyJ"},
    {SDL_SCANCODE_K, "KeyK"},
    {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_NONUSHASH, "Backslash"},  // the same key on ISO keyboards
    {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_C, "KeyC"},
    {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_B, "KeyB"},
    {SDL_SCANCODE_N, "KeyN"},
    {SDL_SCANCODE_M, "KeyM"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_LALT, "AltLeft"},
    {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_F1, "F1"},
    {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},
    {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},
    {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_KP_8, "Numpad8"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_4, "Numpad4"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_KP_6, "Numpad6"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_KP_2, "Numpad2"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_KP_0, "Numpad0"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
    {SDL_SCANCODE_F11, "F11"},
    {SDL_SCANCODE_F12, "F12"},
};

INSTANTIATE_TEST_SUITE_P(EveryKey, HostIdentifiers, ::testing::ValuesIn(kHostKeys),
                         [](const ::testing::TestParamInfo<HostKey>& case_info) {
                           // The scancode is appended because a browser code can occur twice:
                           // Backslash stands for two scancodes, and test names must be unique.
                           return std::string(case_info.param.browser) + "_" +
                                  std::to_string(static_cast<int>(case_info.param.sdl));
                         });

// Guards the list itself: a key added to the table without a row in kHostKeys leaves the set
// smaller than the table. Collecting pointers in a set makes the two Backslash rows count once.
TEST(HostIdentifiers, CoverEveryKeyOfTheTable) {
  std::set<const PcKey*> named;
  for (const HostKey& k : kHostKeys) {
    named.insert(key_by_usb_usage(static_cast<std::uint16_t>(k.sdl)));
  }
  EXPECT_EQ(named.size(), pc_keys().size());
  // Keys outside the table give a null pointer, which callers must check before use.
  EXPECT_EQ(key_by_usb_usage(SDL_SCANCODE_PRINTSCREEN), nullptr);
  EXPECT_EQ(key_by_usb_usage(SDL_SCANCODE_LGUI), nullptr);
}

}  // namespace
}  // namespace frontends
