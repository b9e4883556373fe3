// Files and text from the desktop in the window front end, on SDL's dummy
// video driver: files dropped (SDL_DROPFILE), the file named at start,
// and the clipboard pasted with Ctrl+V or Shift+Insert become the keys a
// user would type. The program's side is played here as the editor polls
// (its event loop reads port 60h, the mouse and the key buffer on every
// pass; its prompts ask the key buffer alone) over screens built from the
// editor's layout, and once by the real editor.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_main.h"
#include "frontends/sdl/sdl_frontend.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "support/expected_colours.h"
#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/temp_folder.h"
#include "window/dummy_window.h"

namespace pc::window {
namespace {

namespace fs = std::filesystem;
using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::Screen;
using test_support::WithMessage;
using test_support::WithPrompt;

const Screen kPicShown = ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 0));
const Screen kBmpShown = ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 1));

constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kL = 0x266C;

// A scratch folder that is the working folder while it lives.
class WorkingFolder : public test_support::TempFolder {
 public:
  WorkingFolder() : TempFolder("paint13_desktop") { Enter(); }

  // Makes a file (or with a final '/', a folder) and gives its full path
  // (without a final '/', as a drop names a folder).
  std::string make(const std::string& name, const std::string& content = "1\r\n1\r\n0  \r\n") {
    const fs::path path = *this / name;
    if (name.back() == '/') {
      fs::create_directories(path);
    } else {
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << content;
    }
    std::string full = path.string();
    if (full.back() == '/') full.pop_back();
    return full;
  }
};

class WindowDesktop : public DummyWindowTest {
 protected:
  static void Show(const Screen& screen) {
    machine().mode = VideoMode::Vga256;
    std::copy(screen.begin(), screen.end(), machine().vram.begin());
  }

  static void Drop(const std::string& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Key(Uint32 type, SDL_Scancode code, SDL_Keycode sym, Uint16 mods) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mods;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // One pass of the event loop, as the editor makes it: port 60h, the
  // mouse, the key buffer, and the key if one waits.
  static std::optional<std::uint16_t> LoopPass() {
    inportb(0x60);
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t buttons = 0;
    mouse_status(x, y, buttons);
    if (bioskey(1) == 0) return std::nullopt;
    return static_cast<std::uint16_t>(bioskey(0));
  }
  // Passes of the event loop until `passes` have found no key; the keys read.
  static std::vector<std::uint16_t> LoopKeys(int passes = 3) {
    std::vector<std::uint16_t> keys;
    for (int idle = 0; idle < passes;) {
      if (const auto key = LoopPass()) {
        keys.push_back(*key);
        idle = 0;
      } else {
        ++idle;
      }
    }
    return keys;
  }
  // A prompt waiting: it asks the key buffer until a key comes (at most
  // `asks` times); the keys read.
  static std::vector<std::uint16_t> PromptKeys(int asks = 5) {
    std::vector<std::uint16_t> keys;
    for (int idle = 0; idle < asks;) {
      if (bioskey(1) != 0) {
        keys.push_back(static_cast<std::uint16_t>(bioskey(0)));
        idle = 0;
      } else {
        ++idle;
      }
    }
    return keys;
  }

  // The characters of key words (their low bytes).
  static std::string Characters(const std::vector<std::uint16_t>& keys) {
    std::string text;
    for (const std::uint16_t word : keys) text.push_back(static_cast<char>(word & 0xFF));
    return text;
  }
  // What opening `typed` is: Tab when asked, L, the name, Enter.
  static std::string Opening(const std::string& typed, bool tab) {
    return (tab ? "\t" : "") + std::string("l") + typed + "\r";
  }
};

struct DropCase {
  std::string name;
  std::string file;  // made in the working folder and dropped
  int shown;         // the format on the key line: 0 PIC, 1 BMP
  bool tab;          // whether Tab comes first
};

std::ostream& operator<<(std::ostream& out, const DropCase& c) { return out << c.name; }

class DropInTheEventLoop : public WindowDesktop, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropInTheEventLoop, OpensTheFileWithLoad) {
  const DropCase& c = GetParam();
  WorkingFolder folder;
  Show(c.shown == 0 ? kPicShown : kBmpShown);
  const fs::path dropped = folder.make(c.file);
  Drop(dropped.string());
  const std::vector<std::uint16_t> keys = LoopKeys();
  // Its folder is the working folder, and its own name is typed.
  EXPECT_EQ(Characters(keys), Opening(dropped.filename().string(), c.tab));
  EXPECT_EQ(fs::current_path(), dropped.parent_path());
  // Tab, L and Enter come with their own keys' scan codes.
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[c.tab ? 1 : 0], kL);
  EXPECT_EQ(keys.back(), kEnter);
  EXPECT_EQ(keys[0] == kTab, c.tab);
}

INSTANTIATE_TEST_SUITE_P(Window, DropInTheEventLoop,
                         ::testing::Values(DropCase{"BmpWhilePicIsSelected", "a.bmp", 0, true},
                                           DropCase{"PicWhilePicIsSelected", "a.pic", 0, false},
                                           DropCase{"BmpWhileBmpIsSelected", "a.bmp", 1, false},
                                           DropCase{"PicWhileBmpIsSelected", "a.pic", 1, true},
                                           DropCase{"CapitalExtension", "SUB/A.BMP", 0, true},
                                           DropCase{"OtherExtension", "a.txt", 1, false},
                                           DropCase{"NoExtension", "picture", 0, false}),
                         [](const auto& param_info) { return param_info.param.name; });

TEST_F(WindowDesktop, ADroppedFileOutsideTheWorkingFolderMakesItsFolderTheWorkingFolder) {
  WorkingFolder folder;
  const std::string path = folder.make("elsewhere/gr\xC3\xBCn.pic");
  fs::create_directories("run");
  fs::current_path("run");
  Show(kPicShown);
  Drop(path);
  // ü is code 81h, typed with Alt and the keypad.
  EXPECT_EQ(Characters(LoopKeys()), Opening("gr\x81n.pic", false));
  EXPECT_EQ(fs::current_path(), folder.path() / "elsewhere");
}

TEST_F(WindowDesktop, TypesMoreThanTheKeyBufferHoldsAsItIsRead) {
  WorkingFolder folder;
  const std::string name = std::string(40, 'q') + ".pic";
  Show(kPicShown);
  Drop(folder.make(name));
  // The first pass finds a full buffer: 15 keys; the one it takes makes
  // room for the next at once.
  ASSERT_TRUE(LoopPass().has_value());
  EXPECT_EQ(keys_waiting(), 15);
  EXPECT_EQ(Characters(LoopKeys()), Opening(name, false).substr(1));
}

TEST_F(WindowDesktop, WaitsForTheButtonToComeUp) {
  WorkingFolder folder;
  Show(kPicShown);
  mouse_button(MouseButton::Left, true);
  Drop(folder.make("a.pic"));
  EXPECT_EQ(Characters(LoopKeys()), "");
  mouse_button(MouseButton::Left, false);
  EXPECT_EQ(Characters(LoopKeys()), Opening("a.pic", false));
}

TEST_F(WindowDesktop, IgnoresADropWhileAnotherIsTyped) {
  WorkingFolder folder;
  const std::string first = std::string(20, 'f') + ".pic";  // more keys than the buffer holds
  Show(kPicShown);
  Drop(folder.make(first));
  ASSERT_TRUE(LoopPass().has_value());
  Drop(folder.make("second.pic"));
  EXPECT_EQ(Characters(LoopKeys()), Opening(first, false).substr(1));
  // Once the first is done, a drop is taken again.
  Drop(folder.make("third.pic"));
  EXPECT_EQ(Characters(LoopKeys()), Opening("third.pic", false));
}

TEST_F(WindowDesktop, OpensNothingThatLoadCannotFind) {
  WorkingFolder folder;
  Show(kPicShown);
  Drop(folder.make("pictures/"));
  EXPECT_EQ(Characters(LoopKeys()), "");
  Drop(folder.make(".hidden.pic"));
  EXPECT_EQ(Characters(LoopKeys()), "");
  Drop(folder.make("\xE2\x82\xAC.bmp"));  // €
  EXPECT_EQ(Characters(LoopKeys()), "");
  Drop(fs::absolute("missing.pic").string());
  EXPECT_EQ(Characters(LoopKeys()), "");
}

struct PromptCase {
  std::string name;
  Screen screen;      // what the program shows while it waits
  std::string typed;  // the keys' characters that it gets
};

std::ostream& operator<<(std::ostream& out, const PromptCase& c) { return out << c.name; }

class DropOnAPrompt : public WindowDesktop, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(DropOnAPrompt, TypesTheNameOnlyIntoAFileNamePrompt) {
  WorkingFolder folder;
  Show(GetParam().screen);
  Drop(folder.make("sub/b.bmp"));
  EXPECT_EQ(Characters(PromptKeys()), GetParam().typed);
}

INSTANTIATE_TEST_SUITE_P(
    Window, DropOnAPrompt,
    ::testing::Values(
        PromptCase{"SaveName", WithPrompt(kPicShown, "Input save file name"), "sub/b.bmp"},
        PromptCase{"LoadName", WithPrompt(kPicShown, "Input file name"), "sub/b.bmp"},
        PromptCase{"LoadNameWithText", WithPrompt(kBmpShown, "Input file name", "old"),
                   "sub/b.bmp"},
        PromptCase{"Width", WithPrompt(kPicShown, "Input X size"), ""},
        PromptCase{"Height", WithPrompt(kPicShown, "Input Y size", "20"), ""},
        PromptCase{
            "Message",
            WithMessage(WithPrompt(kPicShown, "Input file name", "x"), "Load file not found"), ""},
        PromptCase{"NoBox", kPicShown, ""}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(WindowDesktop, TypesAFolderIntoAPrompt) {
  WorkingFolder folder;
  Show(WithPrompt(kPicShown, "Input save file name"));
  Drop(folder.make("pictures/"));
  EXPECT_EQ(Characters(PromptKeys()), "pictures");
}

TEST_F(WindowDesktop, OpensTheFileNamedAtStartOnceTheEventLoopWaits) {
  WorkingFolder folder;
  front.desktop().open_at_start(folder.make("start.bmp"), "start.bmp");
  Show(WithPrompt(kPicShown, "Input save file name"));
  EXPECT_EQ(Characters(PromptKeys()), "");  // not into a prompt
  Show(kPicShown);
  EXPECT_EQ(Characters(LoopKeys()), Opening("start.bmp", true));
  EXPECT_EQ(Characters(LoopKeys()), "");  // once
}

// --- Paste ------------------------------------------------------------------

struct PasteKey {
  std::string name;
  SDL_Scancode code;
  SDL_Keycode sym;
  Uint16 mods;
  std::uint8_t modifier_make;  // the make code of the modifier held
};

std::ostream& operator<<(std::ostream& out, const PasteKey& c) { return out << c.name; }

class Paste : public WindowDesktop, public ::testing::WithParamInterface<PasteKey> {
 protected:
  void Press() {
    const PasteKey& k = GetParam();
    const SDL_Scancode modifier =
        k.modifier_make == 0x1D ? SDL_SCANCODE_LCTRL : SDL_SCANCODE_LSHIFT;
    const SDL_Keycode modifier_sym = k.modifier_make == 0x1D ? SDLK_LCTRL : SDLK_LSHIFT;
    Key(SDL_KEYDOWN, modifier, modifier_sym, k.mods);
    Key(SDL_KEYDOWN, k.code, k.sym, k.mods);
    Key(SDL_KEYUP, k.code, k.sym, k.mods);
  }
};

TEST_P(Paste, TypesTheFirstLineOfTheClipboard) {
  ASSERT_EQ(SDL_SetClipboardText("gr\xC3\xBCn \xE2\x82\xAC.pic\r\nsecond line"), 0);
  Show(WithPrompt(kPicShown, "Input save file name"));
  Press();
  // The € has no code in code page 437 and is left out; the ü is 81h.
  EXPECT_EQ(Characters(PromptKeys()), "gr\x81n .pic");
  // The port shows the last key typed, 'c': the key that pasted never
  // came after it.
  EXPECT_EQ(inportb(0x60), 0x2E);
}

TEST_P(Paste, TypesALongLineAtThePaceItIsRead) {
  const std::string line(100, 'x');
  ASSERT_EQ(SDL_SetClipboardText(line.c_str()), 0);
  Show(kPicShown);
  Press();
  EXPECT_EQ(Characters(PromptKeys()), line);
}

TEST_P(Paste, TypesAtMost255Characters) {
  const std::string line(300, 'y');
  ASSERT_EQ(SDL_SetClipboardText(line.c_str()), 0);
  Press();
  EXPECT_EQ(Characters(PromptKeys()), line.substr(0, 255));
}

// A line of 10 MB types its first 255 characters, as a shorter one does.
TEST_P(Paste, TypesTheFirst255CharactersOfATenMegabyteLine) {
  std::string text(10 * 1024 * 1024, 'z');
  text.replace(0, 3, "ab\xC3\xBC");  // ü: two bytes, one character (81h)
  text += "\nsecond line";
  ASSERT_EQ(SDL_SetClipboardText(text.c_str()), 0);
  Press();
  EXPECT_EQ(Characters(PromptKeys()), "ab\x81" + std::string(252, 'z'));
}

INSTANTIATE_TEST_SUITE_P(
    Window, Paste,
    ::testing::Values(PasteKey{"CtrlV", SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, 0x1D},
                      PasteKey{"ShiftInsert", SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LSHIFT, 0x2A}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(WindowDesktop, KeepsThePasteKeysFromTheProgram) {
  ASSERT_EQ(SDL_SetClipboardText(""), 0);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
  EXPECT_EQ(inportb(0x60), 0x1D);
  Key(SDL_KEYDOWN, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL);
  Key(SDL_KEYUP, SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL);
  EXPECT_EQ(inportb(0x60), 0x1D);  // neither V's make code nor its break code
  EXPECT_EQ(bioskey(1), 0);        // and no Ctrl+V (16h)
  Key(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
  // V alone, and Ctrl with another letter, still reach it.
  Key(SDL_KEYDOWN, SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(bioskey(0), 0x2E03);
  Key(SDL_KEYDOWN, SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE);
  EXPECT_EQ(bioskey(0), 0x5200);
}

// --- The real editor ----------------------------------------------------------

bool Shows(const Screen& screen) {
  return std::memcmp(machine().vram.data(), screen.data(), screen.size()) == 0;
}

// A BMP of two columns of two rows: red and blue, green and red, by a
// colour table whose entries 1-3 are pure red, green and blue; the
// screen's nearest colours are 40, 48 and 32.
std::string TwoByTwoBmp() {
  std::string bmp = "BM";
  const auto u32 = [&bmp](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto u16 = [&bmp](std::uint16_t v) {
    bmp.push_back(static_cast<char>(v & 0xFF));
    bmp.push_back(static_cast<char>(v >> 8));
  };
  u32(1078 + 8);  // file size
  u32(0);
  u32(1078);  // pixels' offset
  u32(40);    // the information header: size, width, height, planes, bits
  u32(2);
  u32(2);
  u16(1);
  u16(8);
  for (int i = 0; i < 6; ++i) u32(0);
  const std::uint32_t table[4] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  for (int i = 0; i < 256; ++i) u32(i < 4 ? table[i] : 0);
  bmp += std::string("\x03\x01\x00\x00\x01\x02\x00\x00", 8);  // bottom row first
  return bmp;
}

TEST_F(WindowDesktop, TheEditorLoadsABmpDroppedOnItsWindow) {
  WorkingFolder folder;
  const std::string path = folder.make("dropped.bmp", TwoByTwoBmp());
  const Screen loaded = ExpectedEditorScreen(CanvasModel::FromColumns({{40, 32}, {48, 40}}, 1));
  EXPECT_EXIT(
      {
        Drop(path);
        int polls = 0;
        Watched watched(front, [&](PollKind kind) {
          if (kind == PollKind::Port60 && Shows(loaded)) std::_Exit(0);
          if (++polls > 100000) std::_Exit(3);
        });
        set_frontend(&watched);
        editor::main();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowDesktop, TheEditorSavesUnderTheNameDroppedOnItsSavePrompt) {
  WorkingFolder folder;
  const std::string target = folder.make("target.pic", "old");
  // The first canvas, 20 x 20 cells of colour 15, as PIC.
  std::string row;
  for (int i = 0; i < 20; ++i) row += "15  ";
  std::string canvas = "20\r\n20\r\n";
  for (int i = 0; i < 20; ++i) canvas += row + "\r\n";
  const Screen start = ExpectedEditorScreen(CanvasModel::Filled(20, 20));
  const Screen asking = WithPrompt(start, "Input save file name");
  const Screen named = WithPrompt(start, "Input save file name", "target.pic");
  EXPECT_EXIT(
      {
        int step = 0;
        int polls = 0;
        Watched watched(front, [&](PollKind kind) {
          if (++polls > 100000) std::_Exit(3);
          if (step == 0 && kind == PollKind::Port60 && Shows(start)) {
            Key(SDL_KEYDOWN, SDL_SCANCODE_S, SDLK_s, KMOD_NONE);
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            std::strcpy(text.text.text, "s");
            SDL_PushEvent(&text);
            Key(SDL_KEYUP, SDL_SCANCODE_S, SDLK_s, KMOD_NONE);
            ++step;
          } else if (step == 1 && Shows(asking)) {
            Drop(target);
            ++step;
          } else if (step == 2 && Shows(named)) {
            Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
            Key(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
            ++step;
          } else if (step == 3 && kind == PollKind::Port60 && Shows(start)) {
            std::ifstream in(target, std::ios::binary);
            const std::string saved(std::istreambuf_iterator<char>(in), {});
            std::_Exit(saved == canvas ? 0 : 5);
          }
        });
        set_frontend(&watched);
        editor::main();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

// A raw PPM of `width` x `height` pixels, row by row from the top.
std::string Ppm(int width, int height, const std::vector<test_support::Rgb8>& pixels) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (const test_support::Rgb8& p : pixels) {
    ppm.push_back(static_cast<char>(p.red));
    ppm.push_back(static_cast<char>(p.green));
    ppm.push_back(static_cast<char>(p.blue));
  }
  return ppm;
}

TEST_F(WindowDesktop, TheEditorOpensAPictureOfItsOwnColoursDroppedOnItsWindow) {
  WorkingFolder folder;
  const test_support::TempFolder runtime("paint13_runtime");
  // Colours on the screen's palette, between its entries, and in a grey.
  const std::vector<test_support::Rgb8> pixels = {{252, 0, 0},     {10, 200, 30},   {0, 0, 255},
                                                  {128, 128, 128}, {250, 250, 250}, {90, 30, 160}};
  const std::string path = folder.make("pictures/photo.ppm", Ppm(3, 2, pixels));
  const auto cell = [&](int x, int y) {
    const test_support::Rgb8& p = pixels[static_cast<std::size_t>(y * 3 + x)];
    return test_support::expected_index(p.red, p.green, p.blue);
  };
  // The copy is a BMP: Tab selects BMP before the load.
  const Screen loaded = ExpectedEditorScreen(CanvasModel::FromColumns(
      {{cell(0, 0), cell(0, 1)}, {cell(1, 0), cell(1, 1)}, {cell(2, 0), cell(2, 1)}}, 1));
  const fs::path copy = runtime.path() / "paint13" / "photo.bmp";
  EXPECT_EXIT(
      {
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        Drop(path);
        int polls = 0;
        Watched watched(front, [&](PollKind kind) {
          if (kind == PollKind::Port60 && Shows(loaded)) {
            // Opened from its folder, which is now the working folder, and
            // copied into the session folder.
            const bool moved = fs::current_path() == folder.path() / "pictures";
            std::_Exit(moved ? (fs::is_regular_file(copy) ? 0 : 6) : 5);
          }
          if (++polls > 100000) std::_Exit(3);
        });
        set_frontend(&watched);
        editor::main();
        std::_Exit(4);
      },
      ::testing::ExitedWithCode(0), "");
}

// The BMP of TwoByTwoBmp with a width of 16384 (its header says so; its
// pixels are too few, which the editor would find out only later).
std::string WideBmp() {
  std::string bmp = TwoByTwoBmp();
  bmp[18] = 0x00;
  bmp[19] = 0x40;
  return bmp;
}

struct RefusedCase {
  std::string name;
  std::string file;
  std::string content;
  std::string reason;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.name; }

class RefusedDrop : public WindowDesktop, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedDrop, TypesNothingAndSaysWhy) {
  const RefusedCase& c = GetParam();
  WorkingFolder folder;
  const test_support::TempFolder runtime("paint13_runtime");
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const std::string path = folder.make(c.file, c.content);
  Show(kPicShown);
  ::testing::internal::CaptureStderr();
  Drop(path);
  const std::string typed = Characters(LoopKeys());
  const std::string told = ::testing::internal::GetCapturedStderr();
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(typed, "");
  const std::string notice = path + " is not opened: " + c.reason;
  EXPECT_NE(told.find("paint13: " + notice), std::string::npos) << told;
  // The window's title says so too, for a while.
  const std::string title = SDL_GetWindowTitle(front.sdl_window());
  EXPECT_EQ(title.rfind("paint13 \xE2\x80\x94 " + notice, 0), 0U) << title;
  // Nothing is kept for it, and the working folder stays.
  EXPECT_TRUE(!fs::exists(runtime.path() / "paint13") || fs::is_empty(runtime.path() / "paint13"));
  EXPECT_EQ(fs::current_path(), folder.path());
}

INSTANTIATE_TEST_SUITE_P(
    Window, RefusedDrop,
    ::testing::Values(
        RefusedCase{"NoPicture", "sub/words.png", "these are words\n",
                    "it is no picture that paint13 reads"},
        RefusedCase{"Damaged", "sub/short.pgm", std::string("P5\n2 2\n255\n\x01", 12),
                    "a damaged netpbm picture"},
        RefusedCase{"TooWide", "sub/wide.pgm", "P5\n16384 1\n255\n",
                    "the picture is 16384 x 1 pixels, and the largest the editor holds is 16383 "
                    "wide and 32767 high"},
        RefusedCase{"Empty", "sub/empty.pic", "", "the file is empty"},
        // The editor's own formats too: a canvas that wide would end it.
        RefusedCase{"BmpTooWide", "sub/wide.bmp", WideBmp(),
                    "the picture is 16384 x 2 pixels, and the largest the editor holds is 16383 "
                    "wide"},
        RefusedCase{"PicTooWide", "sub/wide.pic", "16384 1 5",
                    "the picture is 16384 x 1 pixels, and the largest the editor holds is 16383 "
                    "wide"}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace pc::window
