// Reading the editor's screen back: the format named on the key line and
// the prompt box asking for a file name, recognised on screens that the
// real editor draws under the script runner, and on screens built here
// from the box's geometry and the console font's glyphs.
#include "frontends/common/screen_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using pc::screen::Format;
using pc::screen::NamePrompt;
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
  return {pc::screen::key_line_format(*m), pc::screen::open_name_prompt(*m)};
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

TEST(ScreenState, ReadsTheFormatOnTheKeyLine) {
  EXPECT_EQ(Read(kPicLine).format, Format::Pic);
  EXPECT_EQ(Read(kBmpLine).format, Format::Bmp);
}

TEST(ScreenState, ReadsNoFormatWhereTheKeyLineShowsAnotherText) {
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

TEST(ScreenState, ReadsNothingInTextMode) {
  const auto m = std::make_unique<pc::Machine>();
  std::copy(kPicLine.begin(), kPicLine.end(), m->vram.begin());
  m->mode = pc::VideoMode::Text80;
  EXPECT_EQ(pc::screen::key_line_format(*m), std::nullopt);
  EXPECT_EQ(pc::screen::open_name_prompt(*m), std::nullopt);
}

TEST(ScreenState, ReadsTheFileNamePromptsByTheirTitles) {
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input save file name")).prompt, NamePrompt::Save);
  EXPECT_EQ(Read(WithPrompt(kBmpLine, "Input file name", "x.bmp")).prompt, NamePrompt::Load);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input X size")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input Y size", "12")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithPrompt(kPicLine, "Input File name")).prompt, std::nullopt);
  EXPECT_EQ(Read(kPicLine).prompt, std::nullopt);
}

TEST(ScreenState, ReadsNoPromptUnderAMessage) {
  const Screen prompt = WithPrompt(kPicLine, "Input file name", "missing.pic");
  EXPECT_EQ(Read(WithMessage(prompt, "Load file not found")).prompt, std::nullopt);
  EXPECT_EQ(Read(WithMessage(prompt, ".")).prompt, std::nullopt);
}

TEST(ScreenState, ReadsNoPromptWhenTheBoxIsIncomplete) {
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

TEST(ScreenState, ShowsTextComparesEveryPixelOfTheGlyphCells) {
  Screen screen = test_support::BlankScreen(3);
  test_support::PutText(screen, 8, 16, "Ab", 9);
  const auto m = std::make_unique<pc::Machine>();
  m->mode = pc::VideoMode::Vga256;
  std::copy(screen.begin(), screen.end(), m->vram.begin());
  EXPECT_TRUE(pc::screen::shows_text(*m, 8, 16, "Ab", 9, 3));
  EXPECT_TRUE(pc::screen::shows_text(*m, 8, 16, "A", 9, 3));
  EXPECT_FALSE(pc::screen::shows_text(*m, 8, 16, "Ab", 9, 0));
  EXPECT_FALSE(pc::screen::shows_text(*m, 8, 16, "AB", 9, 3));
  EXPECT_FALSE(pc::screen::shows_text(*m, 9, 16, "Ab", 9, 3));
  // A text that would not fit on the screen is not there.
  EXPECT_FALSE(pc::screen::shows_text(*m, 316, 16, "A", 9, 3));
  EXPECT_FALSE(pc::screen::shows_text(*m, -8, 16, "A", 9, 3));
  EXPECT_FALSE(pc::screen::shows_text(*m, 8, 193, "A", 9, 3));
}

}  // namespace
