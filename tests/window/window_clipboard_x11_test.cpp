// Pasting in the real window on an X server: the clipboard is set through
// SDL, and Ctrl+V or Shift+Insert is pressed with xdotool (the XTEST
// extension, as a keyboard would). Runs only where PAINT13_X11_TEST_DISPLAY
// names the display to use (tests/window_clipboard_test.sh starts Xvfb for
// it); otherwise skipped, so that it never takes a desktop's focus.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "frontends/sdl/sdl_frontend.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/temp_folder.h"

namespace pc::window {
namespace {

struct PasteChord {
  std::string name;
  std::string keys;  // as xdotool names them
};

std::ostream& operator<<(std::ostream& out, const PasteChord& c) { return out << c.name; }

class WindowOnX11 : public test_support::EditorFixture,
                    public ::testing::WithParamInterface<PasteChord> {
 protected:
  WindowOnX11() : EditorFixture({.machine = test_support::EditorSetup::kReset}) {}
  void SetUp() override {
    const char* display = std::getenv("PAINT13_X11_TEST_DISPLAY");
    if (display == nullptr || *display == '\0') {
      GTEST_SKIP() << "needs PAINT13_X11_TEST_DISPLAY (tests/window_clipboard_test.sh sets it)";
    }
    ::setenv("DISPLAY", display, 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    EditorFixture::SetUp();
    WindowOptions options;
    options.scale = 2;
    std::string error;
    ASSERT_TRUE(front.open(options, error)) << error;
    opened_ = true;
    set_frontend(&front);
  }
  void TearDown() override {
    set_frontend(nullptr);
    if (opened_) front.exiting(0);
    EditorFixture::TearDown();
  }

  SdlFrontend front;
  bool opened_ = false;
};

TEST_P(WindowOnX11, TypesTheClipboardsFirstLine) {
  ASSERT_EQ(SDL_SetClipboardText("gr\xC3\xBCn.pic\nnext line"), 0) << SDL_GetError();
  // Polls while xdotool finds the window (the only one on this display)
  // and gives it the focus, then presses the keys; the window's events are
  // handled as the program polls.
  const std::string command =
      "timeout 10 xdotool search --sync --name '^paint13( |$)' windowfocus --sync %1 key "
      "--clearmodifiers " +
      GetParam().keys + " &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string typed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (typed.size() < 8 && std::chrono::steady_clock::now() < deadline) {
    if (bioskey(1) != 0) typed.push_back(static_cast<char>(bioskey(0) & 0xFF));
  }
  EXPECT_EQ(typed, "gr\x81n.pic");
  // Nothing of the keys themselves (Ctrl+V is 16h; Insert gives 5200h).
  // A poll with nothing new sleeps until an event: each look is woken a
  // little later by an event of no meaning to the window, so that the
  // keys' own events have had time to come and be handled.
  const auto wake_later = [](Uint32, void*) -> Uint32 {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    return 0;
  };
  for (int i = 0; i < 20; ++i) {
    SDL_AddTimer(10, wake_later, nullptr);
    if (bioskey(1) != 0) ADD_FAILURE() << "a further key: " << std::hex << bioskey(0);
  }
}

// A line of 10 MB, owned by another client (xclip), comes in pieces (the
// INCR transfer), which SDL reads as no text: its first 255 characters are
// typed all the same, as a shorter line's would be.
TEST_P(WindowOnX11, TypesTheStartOfATenMegabyteLineOfAnotherClient) {
  const test_support::TempFolder folder("paint13_clipboard");
  const std::string text_file = folder.PathOf("line.txt");
  {
    std::ofstream out(text_file, std::ios::binary);
    out << "ab\xC3\xBC" << std::string(10 * 1024 * 1024, 'z') << "\nsecond line";
  }
  const std::string pid_file = folder.PathOf("xclip.pid");
  const std::string own = "timeout 60 xclip -quiet -selection clipboard -i '" + text_file +
                          "' >/dev/null 2>&1 & echo $! >'" + pid_file +
                          "'; for i in $(seq 100); do "
                          "xclip -o -selection clipboard -t TARGETS >/dev/null 2>&1 && exit 0; "
                          "sleep 0.1; done; exit 1";
  ASSERT_EQ(std::system(own.c_str()), 0) << "xclip did not take the clipboard";
  const std::string command =
      "timeout 10 xdotool search --sync --name '^paint13$' windowfocus --sync %1 key "
      "--clearmodifiers " +
      GetParam().keys + " &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string typed;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // A poll with nothing new sleeps until an event: a timer wakes it, so
  // that a paste that types too little ends at the deadline.
  const auto wake_later = [](Uint32, void*) -> Uint32 {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    return 0;
  };
  while (typed.size() < 255 && std::chrono::steady_clock::now() < deadline) {
    SDL_AddTimer(50, wake_later, nullptr);
    if (bioskey(1) != 0) typed.push_back(static_cast<char>(bioskey(0) & 0xFF));
  }
  std::ifstream pid_in(pid_file);
  long pid = 0;
  if (pid_in >> pid && pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
  EXPECT_EQ(typed, "ab\x81" + std::string(252, 'z'));
}

INSTANTIATE_TEST_SUITE_P(Window, WindowOnX11,
                         ::testing::Values(PasteChord{"CtrlV", "ctrl+v"},
                                           PasteChord{"ShiftInsert", "shift+Insert"}),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace pc::window
