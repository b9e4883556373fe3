// The window's title on SDL's dummy video driver, with the real editor:
// the picture's status at the start, after a paint (unsaved), after a save
// (for a moment what was written, then the file's name), after a save that
// fails (still unsaved) and after a load that undoes a paint. The steps
// are taken as the editor polls, each once the title shows what the one
// before should have brought.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor_main.h"
#include "frontends/sdl/sdl_frontend.h"
#include "platform/frontend.h"
#include "platform/input_queue.h"
#include "platform/machine.h"
#include "window/dummy_window.h"

namespace pc::window {
namespace {

namespace fs = std::filesystem;

class WindowTitle : public DummyWindowTest {
 protected:
  WindowTitle()
      : DummyWindowTest({.machine = test_support::EditorSetup::kReset,
                         .folder = "window_title",
                         .work_in_folder = true}) {
    options.file_note_ms = 50;
  }

  static void Push(const SDL_Event& e) { SDL_PushEvent(const_cast<SDL_Event*>(&e)); }
  static void Key(SDL_Scancode code, SDL_Keycode sym, const char* text) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    Push(e);
    if (text != nullptr) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::strcpy(t.text.text, text);
      Push(t);
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Push(e);
  }
  // Text typed into a prompt (UTF-8, one character an event).
  static void Type(const std::vector<const char*>& characters) {
    for (const char* c : characters) Key(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, c);
  }
  static void Enter() { Key(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr); }
  // A click on cell (cx, cy) of the canvas, at scale 2, then the pointer
  // off the canvas.
  static void PaintCell(int cx, int cy) {
    const int x = 2 * (4 * cx + 1);
    const int y = 2 * (4 * cy + 1);
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = x;
      e.button.y = y;
      Push(e);
    }
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 2 * 160;
    move.motion.y = 2 * 100;
    Push(move);
  }
};

// Bytes as the title counts them: 1,630 bytes.
std::string Bytes(const fs::path& file) {
  std::error_code error;
  const auto n = fs::file_size(file, error);
  if (error) return "(no file)";
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits + " bytes";
}

// Everything typed so far has been taken by the program.
bool AllTaken() { return pc::queued_input() == 0 && pc::keys_waiting() == 0; }

// What a step waits for: the title, exactly, at a pass of the event loop
// (or, with `at_key_wait`, while the program waits for a key with all
// that was typed taken); and what it does then.
struct TitleStep {
  std::function<std::string()> title;
  std::function<void()> action;
  bool at_key_wait = false;
};

TEST_F(WindowTitle, TellsThePicturesStatusAndItsFiles) {
  const std::string dash = " \xE2\x80\x94 ";
  const std::string times = " \xC3\x97 ";
  const std::string fresh = "paint13" + dash + "new picture, 20" + times + "20, PIC, colour 0";
  // grün.pic, the ü typed as text (code page 437's 81h).
  const std::string name = "gr\xC3\xBCn.pic";
  const std::vector<const char*> typed = {"g", "r", "\xC3\xBC", "n", ".", "p", "i", "c"};
  const fs::path file = folder() / fs::u8path(name);
  const std::string named = "paint13" + dash + name + ", 20" + times + "20, PIC, colour 0";
  const auto is = [](const std::string& title) { return [title] { return title; }; };
  // Runs the editor through the steps; ends the process with 0 after the
  // last one.
  const auto run = [&] {
    const std::vector<TitleStep> steps = {
        {is(fresh), [] { PaintCell(2, 3); }},
        {is(fresh + ", unsaved"),
         [&] {
           Key(SDL_SCANCODE_S, SDLK_s, "s");
           Type(typed);
           Enter();
         }},
        {[&] { return "paint13" + dash + "saved " + name + ", " + Bytes(file); }, [] {}},
        {is(named), [] { PaintCell(4, 3); }},
        // Into a folder that is not there: the save fails.
        {is(named + ", unsaved"),
         [] {
           Key(SDL_SCANCODE_S, SDLK_s, "s");
           Type({"n", "o", "/", "x", ".", "p", "i", "c"});
           Enter();
         }},
        // Its message waits for a key; the title has not changed.
        {is(named + ", unsaved"), [] { Key(SDL_SCANCODE_SPACE, SDLK_SPACE, " "); }, true},
        {is(named + ", unsaved"),
         [&] {
           Key(SDL_SCANCODE_L, SDLK_l, "l");
           Type(typed);
           Enter();
         }},
        {[&] { return "paint13" + dash + "loaded " + name + ", " + Bytes(file); }, [] {}},
        {is(named), [] { std::_Exit(0); }},
    };
    std::size_t at = 0;
    int key_status_in_a_row = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Watched watched(front, [&](PollKind kind) {
      const std::string wanted = steps[at].title();
      const std::string title = SDL_GetWindowTitle(front.sdl_window());
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "step %zu waits for '%s'; the title is '%s'\n", at, wanted.c_str(),
                     title.c_str());
        std::_Exit(3);
      }
      key_status_in_a_row = kind == PollKind::KeyStatus ? key_status_in_a_row + 1 : 0;
      const bool ready = steps[at].at_key_wait ? key_status_in_a_row > 1 && AllTaken()
                                               : kind == PollKind::Port60 && AllTaken();
      if (!ready || title != wanted) return;
      steps[at].action();
      ++at;
    });
    set_frontend(&watched);
    editor::main();
    std::_Exit(4);
  };
  // The title comes back from a note on SDL's timer thread, which a
  // forked child would not have: the child runs the test anew.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pc::window
