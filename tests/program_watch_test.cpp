// The program watch: where the program is, told from the order of its
// polls (the event loop reads port 60h, the mouse and the key buffer on
// every pass; a prompt or a message asks the key buffer alone until a key
// comes), checked on sequences of polls and on the editor itself typing
// its prompts' keys; and its screen read back: the format named on the
// key line and the prompt box asking for a file name, recognised on
// screens that the real editor draws under the script runner, and on
// screens built here from the box's geometry and the console font's glyphs.
#include "frontends/common/program_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "editor/editor_main.h"
#include "editor/paint_class.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"
#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using frontends::ProgramWatch;
using pc::PollKind;
using Place = ProgramWatch::Place;

// --- The polls ----------------------------------------------------------------

struct PollCase {
  const char* name;
  std::vector<PollKind> polls;
  std::vector<Place> places;  // after each poll
};

// Named in test output by its name, not by its bytes.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class PollOrder : public ::testing::TestWithParam<PollCase> {};

TEST_P(PollOrder, TellsWhereTheProgramIs) {
  const PollCase& c = GetParam();
  ASSERT_EQ(c.polls.size(), c.places.size());
  ProgramWatch watch;
  EXPECT_EQ(watch.place(), Place::Unknown) << "nothing polled yet";
  bool waited = false;
  for (std::size_t i = 0; i < c.polls.size(); ++i) {
    const bool changed = watch.saw(c.polls[i]);
    EXPECT_EQ(watch.place(), c.places[i]) << "after poll " << i;
    EXPECT_EQ(watch.waits_for_key(), c.places[i] == Place::KeyWait) << "after poll " << i;
    EXPECT_EQ(changed, watch.waits_for_key() != waited) << "after poll " << i;
    waited = watch.waits_for_key();
  }
}

constexpr PollKind P = PollKind::Port60;
constexpr PollKind M = PollKind::Mouse;
constexpr PollKind S = PollKind::KeyStatus;
constexpr PollKind R = PollKind::KeyRead;
constexpr Place Lp = Place::EventLoop;  // at the start of a pass
constexpr Place Un = Place::Unknown;    // inside a pass
constexpr Place Kw = Place::KeyWait;    // a prompt or a message

INSTANTIATE_TEST_SUITE_P(
    ProgramWatch, PollOrder,
    ::testing::Values(
        // Passes of the loop, one look at the keyboard each.
        PollCase{"TheLoopWithoutKeys", {P, M, S, P, M, S}, {Lp, Un, Un, Lp, Un, Un}},
        // A key that the loop reads and carries out without a prompt (E, Tab).
        PollCase{"TheLoopReadingAKey", {P, M, S, R, P, M, S}, {Lp, Un, Un, Un, Lp, Un, Un}},
        // A click on Save opens the prompt between the mouse and the key buffer.
        PollCase{"APromptOpenedByAClick", {P, M, S, S, S}, {Lp, Un, Un, Kw, Kw}},
        // N read by the loop: its prompt looks at the keyboard at once.
        PollCase{"APromptAfterTheLoopReadsItsKey", {P, M, S, R, S, S}, {Lp, Un, Un, Un, Kw, Kw}},
        // Keys typed into the prompt keep it open; the loop ends it.
        PollCase{
            "KeysInAPromptThenTheLoop", {S, R, S, S, R, S, P, M}, {Un, Un, Kw, Kw, Kw, Kw, Lp, Un}},
        // A message waits with kbhit alone, until the loop's next pass.
        PollCase{"AMessageWaitingForAKey", {P, M, S, S, S, P}, {Lp, Un, Un, Kw, Kw, Lp}},
        // A prompt taking a key still waits for the next; the loop follows it.
        PollCase{"APromptTakesAKeyThenTheLoop", {S, S, S, R, P}, {Un, Kw, Kw, Kw, Lp}},
        // The mouse read alone ends it too.
        PollCase{"TheMouseEndsIt", {S, S, M, S}, {Un, Kw, Un, Un}}),
    [](const ::testing::TestParamInfo<PollCase>& p) { return p.param.name; });

// The editor in process: a front end that types the next of its keys
// whenever the program looks at the keyboard or the port with none waiting,
// and notes whether the watch saw it waiting for a key at that moment.
class TypingFrontend final : public pc::Frontend {
 public:
  explicit TypingFrontend(std::vector<std::uint16_t> keys) : keys_(std::move(keys)) {}

  void poll(PollKind kind) override {
    watch_.saw(kind);
    if (kind != PollKind::Port60 && kind != PollKind::KeyStatus) return;
    if (pc::keys_waiting() != 0 || next_ >= keys_.size()) return;
    waiting_when_typed.push_back(watch_.waits_for_key());
    pc::push_key(keys_[next_++]);
  }
  void delay(unsigned) override {}
  void exiting(int) override {}

  std::vector<bool> waiting_when_typed;

 private:
  std::vector<std::uint16_t> keys_;
  std::size_t next_ = 0;
  ProgramWatch watch_;
};

class ProgramWatchEditor : public test_support::EditorFixture {
 protected:
  ProgramWatchEditor()
      : EditorFixture({.machine = test_support::EditorSetup::kReset,
                       .frontend = &frontend_,
                       .folder = "program_watch_test",  // no picture named zq9 in it
                       .work_in_folder = true}) {}

  // N, 5, Enter, 4, Enter: a new 5 x 4 canvas; Tab; L, "zq9", Enter: not
  // found, a message that waits for a key; x dismisses it; E ends.
  TypingFrontend frontend_{{0x316E, 0x0635, 0x1C0D, 0x0534, 0x1C0D, 0x0F09, 0x266C, 0x2C7A, 0x1071,
                            0x0A39, 0x1C0D, 0x2D78, 0x1265}};
};

TEST_F(ProgramWatchEditor, SeesTheSizePromptsTheNamePromptAndItsMessage) {
  EXPECT_EQ(editor::main(), 0);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->x, 5);
  EXPECT_EQ(Paint->y, 4);
  // N in the loop; 5, Enter, 4, Enter in the size prompts; Tab and L in the
  // loop; z, q, 9, Enter in the name prompt; x at the message; E in the loop.
  EXPECT_EQ(frontend_.waiting_when_typed,
            (std::vector<bool>{false, true, true, true, true, false, false, true, true, true, true,
                               true, false}));
}

// --- The screen ---------------------------------------------------------------

using frontends::Format;
using frontends::NamePrompt;
using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::Screen;
using test_support::WithMessage;
using test_support::WithPrompt;

struct Reading {
  std::optional<Format> format;
  std::optional<NamePrompt> prompt;
};

// What the recogniser reads off `screen` shown in mode 13h.
Reading Read(const Screen& screen) {
  const auto m = std::make_unique<pc::Machine>();
  m->mode = pc::VideoMode::Vga256;
  std::copy(screen.begin(), screen.end(), m->vram.begin());
  return {frontends::key_line_format(*m), frontends::open_name_prompt(*m)};
}

struct EditorCase {
  std::string name;
  std::string script;  // run before the screen is dumped
  std::optional<Format> format;
  std::optional<NamePrompt> prompt;
};

std::ostream& operator<<(std::ostream& out, const EditorCase& c) { return out << c.name; }

class ScreenOfTheEditor : public ::testing::TestWithParam<EditorCase> {};

TEST_P(ScreenOfTheEditor, IsReadAsItShows) {
  const EditorCase& c = GetParam();
  test_support::ScratchDir dir;
  std::ofstream(dir / "cross.pic", std::ios::binary) << "3\r\n2\r\n40  48  32  \r\n0  15  40  \r\n";
  std::ofstream(dir / "bad.pic", std::ios::binary) << "no picture\r\n";
  // Whatever the editor does after the dump does not matter here.
  test_support::RunScript(dir, c.script + "dump screen.bin\n");
  const Reading reading = Read(test_support::ReadDump(dir / "screen.bin"));
  EXPECT_EQ(reading.format, c.format);
  EXPECT_EQ(reading.prompt, c.prompt);
}

const std::string kLongText(40, 'w');  // wider than the field and the box

INSTANTIATE_TEST_SUITE_P(
    Recogniser, ScreenOfTheEditor,
    ::testing::Values(
        EditorCase{"StartUp", "", Format::Pic, std::nullopt},
        EditorCase{"AfterTab", "key Tab\n", Format::Bmp, std::nullopt},
        EditorCase{"AfterTwoTabs", "key Tab\nkey Tab\n", Format::Pic, std::nullopt},
        EditorCase{"AfterClickOnTheFormat", "click 170 195\n", Format::Bmp, std::nullopt},
        EditorCase{"SavePrompt", "key s\n", Format::Pic, NamePrompt::Save},
        EditorCase{"SavePromptWithBmp", "key Tab\nkey s\n", Format::Bmp, NamePrompt::Save},
        EditorCase{"SavePromptFromTheKeyLine", "click 44 195\n", Format::Pic, NamePrompt::Save},
        EditorCase{"SavePromptWithLongText", "key s\ntype " + kLongText + "\n", Format::Pic,
                   NamePrompt::Save},
        EditorCase{"LoadPrompt", "key l\n", Format::Pic, NamePrompt::Load},
        EditorCase{"LoadPromptWithText", "key L\ntype some name.pic\n", Format::Pic,
                   NamePrompt::Load},
        EditorCase{"LoadPromptAfterBackspaces", "key l\ntype ab\nkey Backspace\nkey Backspace\n",
                   Format::Pic, NamePrompt::Load},
        EditorCase{"LoadFileNotFound", "key l\ntype missing.pic\nkey Enter\n", Format::Pic,
                   std::nullopt},
        EditorCase{"NotAPicFile", "key l\ntype bad.pic\nkey Enter\n", Format::Pic, std::nullopt},
        EditorCase{"NotABmpFile", "key Tab\nkey l\ntype cross.pic\nkey Enter\n", Format::Bmp,
                   std::nullopt},
        EditorCase{"AfterLoading", "key l\ntype cross.pic\nkey Enter\n", Format::Pic, std::nullopt},
        EditorCase{"WidthPrompt", "key n\n", Format::Pic, std::nullopt},
        EditorCase{"HeightPrompt", "key n\ntype 50\nkey Enter\n", Format::Pic, std::nullopt},
        EditorCase{"BigCanvas", "key n\ntype 50\nkey Enter\ntype 50\nkey Enter\n", Format::Pic,
                   std::nullopt}),
    [](const auto& param_info) { return param_info.param.name; });

// Screens built here: the editor screen of the layout, the prompt box
// from its geometry, texts from the font.
const Screen kPicLine = ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 0));
const Screen kBmpLine = ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 1));

TEST(ProgramWatchScreen, ReadsTheFormatOnTheKeyLine) {
  EXPECT_EQ(Read(kPicLine).format, Format::Pic);
  EXPECT_EQ(Read(kBmpLine).format, Format::Bmp);
}

TEST(ProgramWatchScreen, ReadsNoFormatWhereTheKeyLineShowsAnotherText) {
  Screen screen = kPicLine;
  test_support::FillRect(screen, 160, 191, 184, 199, 0);
  EXPECT_EQ(Read(screen).format, std::nullopt);  // the field painted black, as a switch begins
  test_support::PutText(screen, 160, 191, "GIF", 15);
  EXPECT_EQ(Read(screen).format, std::nullopt);
  screen = kPicLine;
  test_support::PutText(screen, 160, 191, "BMP", 15);  // drawn over the old name
  EXPECT_EQ(Read(screen).format, std::nullopt);
  screen = kPicLine;
  test_support::PutPixel(screen, 183, 198, 7);  // one pixel of the name's cells
  EXPECT_EQ(Read(screen).format, std::nullopt);
  EXPECT_EQ(Read(test_support::BlankScreen()).format, std::nullopt);
}

TEST(ProgramWatchScreen, ReadsNothingInTextMode) {
  const auto m = std::make_unique<pc::Machine>();
  std::copy(kPicLine.begin(), kPicLine.end(), m->vram.begin());
  m->mode = pc::VideoMode::Text80;
  EXPECT_EQ(frontends::key_line_format(*m), std::nullopt);
  EXPECT_EQ(frontends::open_name_prompt(*m), std::nullopt);
}

TEST(ProgramWatchScreen, ReadsTheFileNamePromptsByTheirTitles) {
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input save file name")).prompt, NamePrompt::Save);
  EXPECT_EQ(Read(WithPrompt(kBmpLine, "Input file name", "x.bmp")).prompt, NamePrompt::Load);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input X size")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input Y size", "12")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input File name")).prompt, std::nullopt);
  EXPECT_EQ(Read(kPicLine).prompt, std::nullopt);
}

TEST(ProgramWatchScreen, ReadsNoPromptUnderAMessage) {
  const Screen prompt = WithPrompt(kPicLine, "Input file name", "missing.pic");
  EXPECT_EQ(Read(WithMessage(prompt, "Load file not found")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithMessage(prompt, ".")).prompt, std::nullopt);
}

TEST(ProgramWatchScreen, ReadsNoPromptWhenTheBoxIsIncomplete) {
  Screen screen = WithPrompt(kPicLine, "Input save file name");
  test_support::PutPixel(screen, 159, 49, 4);  // a gap in the frame's top edge
  EXPECT_EQ(Read(screen).prompt, std::nullopt);
  screen = WithPrompt(kPicLine, "Input save file name");
  test_support::PutPixel(screen, 259, 149, 0);  // and in its bottom edge
  EXPECT_EQ(Read(screen).prompt, std::nullopt);
  screen = WithPrompt(kPicLine, "Input save file name");
  test_support::PutPixel(screen, 79, 65, 15);  // one pixel more in the title
  EXPECT_EQ(Read(screen).prompt, std::nullopt);
}

TEST(ProgramWatchScreen, ShowsTextComparesEveryPixelOfTheGlyphCells) {
  Screen screen = test_support::BlankScreen(3);
  test_support::PutText(screen, 8, 16, "Ab", 9);
  const auto m = std::make_unique<pc::Machine>();
  m->mode = pc::VideoMode::Vga256;
  std::copy(screen.begin(), screen.end(), m->vram.begin());
  EXPECT_TRUE(frontends::shows_text(*m, 8, 16, "Ab", 9, 3));
  EXPECT_TRUE(frontends::shows_text(*m, 8, 16, "A", 9, 3));
  EXPECT_FALSE(frontends::shows_text(*m, 8, 16, "Ab", 9, 0));
  EXPECT_FALSE(frontends::shows_text(*m, 8, 16, "AB", 9, 3));
  EXPECT_FALSE(frontends::shows_text(*m, 9, 16, "Ab", 9, 3));
  // A text that would not fit on the screen is not there.
  EXPECT_FALSE(frontends::shows_text(*m, 316, 16, "A", 9, 3));
  EXPECT_FALSE(frontends::shows_text(*m, -8, 16, "A", 9, 3));
  EXPECT_FALSE(frontends::shows_text(*m, 8, 193, "A", 9, 3));
}

}  // namespace
