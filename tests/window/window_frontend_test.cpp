// The window front end on SDL's dummy video driver: SDL events go in, and
// the machine's keyboard port, key buffer and mouse show what arrived.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontends/sdl/sdl_frontend.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "window/dummy_window.h"

namespace pc::window {
namespace {

// Each helper only queues a made-up SDL event. A test then makes the calls a DOS program would
// make, such as inportb, bioskey or mouse_status, and compares what they return. Order matters
// within a test: a press that types is a key event followed by its text event, and keys_waiting is
// asked only after a call that gives the front end a chance to take the queued events.
class WindowFrontend : public DummyWindowTest {
 protected:
  static void key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mods = KMOD_NONE,
                  Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mods;
    // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative
    // number on error. A failed assertion leaves only this helper, so the test itself runs on.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copying one byte less than the array holds keeps the last zero of the cleared event, so
    // longer text is cut but stays terminated.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void click(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  struct Mouse {
    int x = 0;
    int y = 0;
    unsigned buttons = 0;
  };
  static Mouse read_mouse() {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t b = 0;
    mouse_status(x, y, b);
    return {x, y, b};
  }
};

TEST_F(WindowFrontend, SendsMakeAndBreakCodesToPort60) {
  key(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s);
  EXPECT_EQ(inportb(0x60), 0x1F);
  key(SDL_KEYUP, SDL_SCANCODE_S, SDLK_s);
  // A break code is the make code with bit 7 set: 1Fh + 80h = 9Fh.
  EXPECT_EQ(inportb(0x60), 0x9F);
}

TEST_F(WindowFrontend, PutsTextIntoTheKeyBufferWithTheKeysScanCode) {
  key(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e);
  text("\xC3\xA9");  // é
  key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
  text("A");
  // The high byte is the scan code of the key pressed before the text (E, 12h), the low byte the
  // character in code page 437, where é is 82h.
  EXPECT_EQ(bioskey(0), 0x1282);
  EXPECT_EQ(bioskey(0), 0x1E41);
  EXPECT_EQ(bioskey(1), 0);
}

TEST_F(WindowFrontend, PutsKeysWithoutTextIntoTheKeyBuffer) {
  key(SDL_KEYDOWN, SDL_SCANCODE_UP, SDLK_UP);
  key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  // No text event came for these three, so the words come from the key events alone: Up has
  // character 0, Escape 1Bh, and Ctrl+C the letter's low five bits, 43h & 1Fh = 03h.
  EXPECT_EQ(bioskey(0), 0x4800);
  EXPECT_EQ(bioskey(0), 0x011B);
  EXPECT_EQ(bioskey(0), 0x2E03);
}

TEST_F(WindowFrontend, RepeatsAHeldKeyAsTheTypematicDoes) {
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
  EXPECT_EQ(inportb(0x60), 0x4B);
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 1);
  key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, 1);
  EXPECT_EQ(inportb(0x60), 0x4B);
  // One word for the press and one for each of the two repeats.
  EXPECT_EQ(keys_waiting(), 3);
  key(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT);
  EXPECT_EQ(inportb(0x60), 0xCB);
}

TEST_F(WindowFrontend, KeepsAltEnterFromTheProgram) {
  key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
  EXPECT_EQ(inportb(0x60), 0x38);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  // The port still holds Alt's make code, so neither Enter's 1Ch nor its release code 9Ch got
  // through.
  EXPECT_EQ(inportb(0x60), 0x38);
  EXPECT_EQ(bioskey(1), 0);
  // Enter alone still reaches it.
  key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  EXPECT_EQ(inportb(0x60), 0x1C);
  EXPECT_EQ(bioskey(0), 0x1C0D);
}

TEST_F(WindowFrontend, DropsKeyWordsWhileInterruptsAreOff) {
  disable();
  key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x);
  text("x");
  // This read takes the events while interrupts are still off. The port shows the key all the
  // same; only its key word is lost, and enable() doesn't bring it back.
  EXPECT_EQ(inportb(0x60), 0x2D);
  EXPECT_EQ(keys_waiting(), 0);
  enable();
  key(SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x);
  text("x");
  EXPECT_EQ(bioskey(0), 0x2D78);
}

TEST_F(WindowFrontend, MapsWindowPositionsToFramePixels) {
  motion(19, 27);  // scale 2: frame pixel (9, 13)
  Mouse m = read_mouse();
  EXPECT_EQ(m.x, 18);  // the driver reports x doubled
  EXPECT_EQ(m.y, 13);
  motion(639, 399);
  m = read_mouse();
  // 639 / 2 is frame column 319, reported as 638, so the driver's x is always even here.
  EXPECT_EQ(m.x, 638);
  EXPECT_EQ(m.y, 199);
  // Positions outside are held to the nearest edge: x to 0, y to the last row, 199.
  motion(-40, 5000);  // outside the window, while a button holds the mouse
  m = read_mouse();
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 199);
}

TEST_F(WindowFrontend, DeliversButtonsAtTheirPosition) {
  // No motion comes first, so the position must come from the button event itself: x is 100 / 2 *
  // 2 = 100, y is 60 / 2 = 30.
  click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60);
  Mouse m = read_mouse();
  EXPECT_EQ(m.x, 100);
  EXPECT_EQ(m.y, 30);
  EXPECT_EQ(m.buttons, 1u);
  click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 60);
  click(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 100, 60);
  // Left is bit 0, right bit 1 and middle bit 2: 1 + 2 + 4 = 7. With left and middle up again, 2
  // remains.
  EXPECT_EQ(read_mouse().buttons, 7u);
  click(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 60);
  click(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 100, 60);
  EXPECT_EQ(read_mouse().buttons, 2u);
}

TEST_F(WindowFrontend, HandlesEventsDuringADelay) {
  key(SDL_KEYDOWN, SDL_SCANCODE_K, SDLK_k);
  text("k");
  // The delay is the only call between queueing the key and counting the words, so the word must
  // have been stored during it.
  pc::delay(1);
  EXPECT_EQ(keys_waiting(), 1);
}

TEST_F(WindowFrontend, EndsTheProgramWithStatusZeroWhenTheWindowCloses) {
  // The child runs the test binary afresh: a fork of this process, whose
  // other threads (SDL's) may hold a lock at that moment, can hang for
  // good on a busy machine (it did once, in the sanitized build).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The loop has no end of its own: the exit has to come from inside kbhit once it meets the quit
  // event. If that stopped working, this test would hang instead of failing.
  EXPECT_EXIT(
      {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        for (;;) kbhit();
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pc::window
