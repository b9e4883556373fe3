// The window front end opened for a test on SDL's dummy video driver: no
// display needed, and the window's events are the ones the test pushes.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "frontends/sdl/sdl_frontend.h"
#include "platform/frontend.h"
#include "support/editor_fixture.h"

namespace pc::window {

// Opens `front` with `options` (scale 2, a 640 x 400 window that the frame
// fills, unless the test's constructor changes them) on a machine just
// reset (and whatever else `setup` asks), installs it as the machine's
// front end and drops the events SDL made while opening it; at the end
// uninstalls it and closes its window.
class DummyWindowTest : public test_support::EditorFixture {
 protected:
  explicit DummyWindowTest(
      test_support::EditorSetup setup = {.machine = test_support::EditorSetup::kReset})
      : EditorFixture(setup) {}
  void SetUp() override {
    EditorFixture::SetUp();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    ASSERT_TRUE(front.open(options, error)) << error;
    set_frontend(&front);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    set_frontend(nullptr);
    front.exiting(0);
    EditorFixture::TearDown();
  }

  // The window's options: scale 2; a test's constructor may change them.
  WindowOptions options{.scale = 2};
  SdlFrontend front;
};

// The window, watched: passes the program's polls on to it and runs
// `step` after each.
class Watched final : public Frontend {
 public:
  Watched(SdlFrontend& window, std::function<void(PollKind)> step)
      : window_(window), step_(std::move(step)) {}
  void poll(PollKind kind) override {
    window_.poll(kind);
    step_(kind);
  }
  void delay(unsigned ms) override { window_.delay(ms); }
  void exiting(int status) override { window_.exiting(status); }

 private:
  SdlFrontend& window_;
  std::function<void(PollKind)> step_;
};

}  // namespace pc::window
