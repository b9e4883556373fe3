// The prompt box, its line editors, messages and the file commands, as a
// user sees them under the headless runner. Expected screens are the editor
// screen of the layout with the prompt box drawn over it by its geometry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::FillRect;
using test_support::FrameRect;
using test_support::PutText;
using test_support::ReadDump;
using test_support::ReadFile;
using test_support::RunScript;
using test_support::SameScreen;
using test_support::ScratchDir;
using test_support::Screen;
using test_support::WithMessage;
using test_support::WithPrompt;

int Width(const std::string& text) { return test_support::TextWidth(text); }

// The PIC bytes of a canvas: width, height, then each row's cells, each
// followed by two blanks, with CR LF line ends.
std::string PicBytes(const CanvasModel& canvas) {
  std::string bytes = std::to_string(canvas.x) + "\r\n" + std::to_string(canvas.y) + "\r\n";
  for (int cy = 0; cy < canvas.y; ++cy) {
    for (int cx = 0; cx < canvas.x; ++cx) bytes += std::to_string(canvas.CellAt(cx, cy)) + "  ";
    bytes += "\r\n";
  }
  return bytes;
}

const Screen kStart = ExpectedEditorScreen(CanvasModel::Filled(20, 20));

TEST(FileCommandsScript, TheNumericPromptTakesDigitsOnly) {
  ScratchDir dir;
  const auto result = RunScript(dir,
                                "key N\ndump open.bin\n"
                                "type 1a- \nkey Up\nkey 2\ndump twelve.bin\n"
                                "key Backspace\ndump one.bin\n"
                                "key Backspace\nkey Backspace\ndump empty.bin\n"
                                "type 99999\ndump capped.bin\nkey Enter\n"
                                "type 3\nkey Enter\ndump new.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input X size"), ReadDump(dir / "open.bin")));
  // Letters, a minus, a blank and a cursor key change nothing.
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input X size", "12"), ReadDump(dir / "twelve.bin")));
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input X size", "1"), ReadDump(dir / "one.bin")));
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input X size"), ReadDump(dir / "empty.bin")));
  // A digit that would take the size past 32767 is not taken.
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input X size", "9999"), ReadDump(dir / "capped.bin")));
  EXPECT_TRUE(
      SameScreen(ExpectedEditorScreen(CanvasModel::Filled(9999, 3)), ReadDump(dir / "new.bin")));
}

TEST(FileCommandsScript, NewMakesACanvasOfTheTypedSize) {
  struct Case {
    const char* keys;  // what is typed at the two prompts
    int x, y;
  };
  const Case cases[] = {
      {"type 30\nkey Enter\ntype 10\nkey Enter\n", 30, 10},
      {"key Enter\nkey Enter\n", 0, 0},
      {"type 0\nkey Enter\ntype 7\nkey Enter\n", 0, 7},
      {"type 007\nkey Enter\ntype 1\nkey Enter\n", 7, 1},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const auto result = RunScript(dir, std::string("key n\n") + c.keys + "dump new.bin\nkey E\n");
    EXPECT_EQ(result.status, 0) << c.keys << result.err;
    EXPECT_TRUE(
        SameScreen(ExpectedEditorScreen(CanvasModel::Filled(c.x, c.y)), ReadDump(dir / "new.bin")))
        << c.keys;
  }
}

TEST(FileCommandsScript, TheFormatSwitchesOnTheKeyLine) {
  ScratchDir dir;
  const auto result = RunScript(dir,
                                "key Tab\ndump bmp.bin\n"
                                "click 199 199\ndump pic.bin\n"
                                "click 160 191\ndump bmp2.bin\n"
                                "click 200 195\nclick 159 190\ndump still.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const Screen bmp = ExpectedEditorScreen(CanvasModel::Filled(20, 20, 15, 1));
  EXPECT_TRUE(SameScreen(bmp, ReadDump(dir / "bmp.bin")));
  EXPECT_TRUE(SameScreen(kStart, ReadDump(dir / "pic.bin")));
  EXPECT_TRUE(SameScreen(bmp, ReadDump(dir / "bmp2.bin")));
  EXPECT_TRUE(SameScreen(bmp, ReadDump(dir / "still.bin")));
}

TEST(FileCommandsScript, SavingAndLoadingByName) {
  ScratchDir dir;
  // Paint (0,0) and (1,1) in colour 0, (2,0) in colour 33; save; start a
  // 3 x 3 canvas; load the picture again.
  const auto result = RunScript(dir,
                                "click 1 1\nclick 5 5\n"
                                "click 263 139\nclick 9 1\n"
                                "key s\ntype pic1.pic\ndump typed.bin\nkey Enter\n"
                                "key N\ntype 3\nkey Enter\ntype 3\nkey Enter\n"
                                "key L\ntype pic1.pic\nkey Enter\ndump loaded.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  CanvasModel painted = CanvasModel::Filled(20, 20);
  painted.cell = [](int cx, int cy) -> std::uint8_t {
    if ((cx == 0 && cy == 0) || (cx == 1 && cy == 1)) return 0;
    return cx == 2 && cy == 0 ? 33 : 15;
  };
  EXPECT_TRUE(
      SameScreen(WithPrompt(ExpectedEditorScreen(painted), "Input save file name", "pic1.pic"),
                 ReadDump(dir / "typed.bin")));
  EXPECT_EQ(ReadFile(dir / "pic1.pic"), PicBytes(painted));
  EXPECT_TRUE(SameScreen(ExpectedEditorScreen(painted), ReadDump(dir / "loaded.bin")));
}

TEST(FileCommandsScript, SavingReplacesAnExistingFileWithoutAsking) {
  ScratchDir dir;
  { std::ofstream(dir / "old.pic", std::ios::binary) << "1\r\n1\r\n9  \r\n"; }
  const auto result = RunScript(dir, "key S\ntype old.pic\nkey Enter\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(dir / "old.pic"), PicBytes(CanvasModel::Filled(20, 20)));
}

TEST(FileCommandsScript, MessagesWaitForAKeyThatTheLoopThenReads) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "folder");
  { std::ofstream(dir / "picture.bmp", std::ios::binary) << "BM and then nothing useful"; }
  // "L" dismisses the first message and, left queued, starts Load again.
  const auto result = RunScript(dir,
                                "key l\ntype missing.pic\nkey Enter\ndump missing.bin\n"
                                "key L\ndump again.bin\n"
                                "type folder\nkey Enter\ndump folder.bin\nkey x\n"
                                "key l\ntype picture.bmp\nkey Enter\ndump wrong.bin\n"
                                "key x\ndump back.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const Screen missing = WithPrompt(kStart, "Input file name", "missing.pic");
  EXPECT_TRUE(
      SameScreen(WithMessage(missing, "Load file not found"), ReadDump(dir / "missing.bin")));
  EXPECT_TRUE(SameScreen(WithPrompt(kStart, "Input file name"), ReadDump(dir / "again.bin")));
  // A folder is no ordinary file.
  EXPECT_TRUE(SameScreen(
      WithMessage(WithPrompt(kStart, "Input file name", "folder"), "Load file not found"),
      ReadDump(dir / "folder.bin")));
  // A BMP while PIC is selected: the reader's message; the canvas stays.
  EXPECT_TRUE(SameScreen(
      WithMessage(WithPrompt(kStart, "Input file name", "picture.bmp"), "Not a PIC file format"),
      ReadDump(dir / "wrong.bin")));
  EXPECT_TRUE(SameScreen(kStart, ReadDump(dir / "back.bin")));
}

TEST(FileCommandsScript, APictureThatCannotBeSavedSaysSoAndWaits) {
  ScratchDir dir;
  const std::string name = "no/such/x.pic";
  const auto result = RunScript(
      dir, "key s\ntype " + name + "\nkey Enter\ndump failed.bin\nkey x\ndump back.bin\nkey E\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const std::string message = "Can not create file: " + name;
  // The console prints at its cursor, left in the second cell of the top
  // row by the font capture: 8 x 8 cells of ink 7 on 0.
  Screen expected = WithPrompt(kStart, "Input save file name", name);
  FillRect(expected, 8, 0, 8 + Width(message) - 1, 7, 0);
  PutText(expected, 8, 0, message, 7);
  EXPECT_TRUE(SameScreen(WithMessage(expected, message), ReadDump(dir / "failed.bin")));
  EXPECT_TRUE(SameScreen(kStart, ReadDump(dir / "back.bin")));
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

}  // namespace
