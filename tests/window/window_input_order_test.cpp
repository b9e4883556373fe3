// The editor in the window front end (SDL's dummy video driver), fed a
// burst of SDL events that all arrive within one frame, as automation or a
// quick hand gives them: each press is read where it happened and every
// state in between is seen, so a pick and then a paint, a drag across ten
// cells, and a click on Save followed by the name typed at once all do
// what they would one by one. Screens are compared with the layout's.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "editor/editor_main.h"
#include "editor/paint_class.h"
#include "frontends/sdl/sdl_frontend.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/screen_diff.h"
#include "window/dummy_window.h"

namespace pc::window {
namespace {

namespace fs = std::filesystem;
using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;

constexpr int kScale = 2;  // as DummyWindowTest opens it: 640 x 400, the frame fills it

// The editor's files and screenshots go to the working folder, a scratch
// folder here.
class WindowInputOrder : public DummyWindowTest {
 protected:
  WindowInputOrder()
      : DummyWindowTest({.machine = test_support::EditorSetup::kReset,
                         .folder = "paint13_window_order",
                         .work_in_folder = true}) {}

  // SDL events at frame pixel (x, y): the middle of its 2 x 2 window pixels.
  static void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = kScale * x + 1;
    e.motion.y = kScale * y + 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = kScale * x + 1;
    e.button.y = kScale * y + 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void click(int x, int y) {
    motion(x, y);
    button(true, x, y);
    button(false, x, y);
  }
  // A key as SDL reports it: down, its text (if any), up.
  static void key(SDL_Scancode code, SDL_Keycode sym, const char* text) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    if (text != nullptr) {
      SDL_Event t{};
      t.type = SDL_TEXTINPUT;
      std::strncpy(t.text.text, text, sizeof t.text.text - 1);
      ASSERT_EQ(SDL_PushEvent(&t), 1) << SDL_GetError();
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void type_e() { key(SDL_SCANCODE_E, SDLK_e, "e"); }

  // A 20 x 20 canvas of colour 15 but for `cells`.
  static CanvasModel Painted(std::map<std::pair<int, int>, std::uint8_t> cells) {
    CanvasModel model = CanvasModel::Filled(20, 20);
    model.cell = [cells = std::move(cells)](int cx, int cy) -> std::uint8_t {
      const auto it = cells.find({cx, cy});
      return it == cells.end() ? 15 : it->second;
    };
    return model;
  }
};

TEST_F(WindowInputOrder, APickAndAPaintInOneFrameGiveThePickThenThePaint) {
  // Colour-bar swatch (2, 5) is colour 16 * 2 + 5; cell (2, 3) is the
  // square at (8, 12).
  click(255 + 4 * 2 + 1, 135 + 4 * 5 + 1);
  click(9, 13);
  type_e();
  EXPECT_EQ(editor::main(), 0);
  EXPECT_TRUE(test_support::SameScreen(ExpectedEditorScreen(Painted({{{2, 3}, 37}})),
                                       test_support::CaptureScreen()));
}

TEST_F(WindowInputOrder, ADragAcrossTenCellsPaintsAllTenHoweverFastItMoves) {
  motion(1, 41);
  button(true, 1, 41);
  for (int cx = 1; cx < 10; ++cx) motion(4 * cx + 1, 41);
  button(false, 37, 41);
  type_e();
  EXPECT_EQ(editor::main(), 0);
  std::map<std::pair<int, int>, std::uint8_t> cells;
  for (int cx = 0; cx < 10; ++cx) cells[{cx, 10}] = 0;
  EXPECT_TRUE(test_support::SameScreen(ExpectedEditorScreen(Painted(cells)),
                                       test_support::CaptureScreen()));
}

TEST_F(WindowInputOrder, AClickOnSaveAndTheNameTypedAtOnceSaveUnderThatName) {
  click(9, 13);    // paints cell (2, 3) in colour 0
  click(50, 195);  // Save on the key line
  key(SDL_SCANCODE_X, SDLK_x, "x");
  key(SDL_SCANCODE_PERIOD, SDLK_PERIOD, ".");
  key(SDL_SCANCODE_P, SDLK_p, "p");
  key(SDL_SCANCODE_I, SDLK_i, "i");
  key(SDL_SCANCODE_C, SDLK_c, "c");
  key(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr);
  type_e();
  EXPECT_EQ(editor::main(), 0);
  ASSERT_TRUE(fs::exists(folder() / "x.pic")) << "the name went to the prompt the click opened";
  std::FILE* f = std::fopen((folder() / "x.pic").string().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int w = 0;
  int h = 0;
  ASSERT_EQ(std::fscanf(f, "%d %d", &w, &h), 2);
  std::vector<int> cells;
  for (int v = 0; std::fscanf(f, "%d", &v) == 1;) cells.push_back(v);
  std::fclose(f);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 20);
  ASSERT_EQ(cells.size(), 400u);
  // Row by row from the top: cell (2, 3) is the 3 * 20 + 2-th.
  for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], i == 62 ? 0 : 15) << i;
}

TEST_F(WindowInputOrder, CtrlF5WritesBothScreenshotsAndNeverReachesTheProgram) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  e.key.keysym.sym = SDLK_LCTRL;
  e.key.keysym.mod = KMOD_LCTRL;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.key.keysym.scancode = SDL_SCANCODE_F5;
  e.key.keysym.sym = SDLK_F5;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_KEYUP;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  EXPECT_EQ(inportb(0x60), 0x1D) << "Ctrl is the program's; F5 (3Fh) is not";
  EXPECT_EQ(inportb(0x60), 0x1D);
  EXPECT_EQ(bioskey(1), 0) << "no key word";
  EXPECT_TRUE(fs::exists(folder() / "paint13-0001.png"));
  EXPECT_TRUE(fs::exists(folder() / "paint13-0001-4x3.png"));
}

}  // namespace
}  // namespace pc::window
