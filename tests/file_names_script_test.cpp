// File names typed at Save and Load, as a user of the PC types them (Alt
// and the keypad for the upper half of code page 437), with the files
// checked on the disk under their UTF-8 names: accents, box drawing,
// letters of either case, `\` and `/`, names with control codes, and
// names of 255 characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::ReadDump;
using test_support::ReadFile;
using test_support::SameScreen;
using test_support::ScratchDir;
using test_support::Screen;
using test_support::WithMessage;
using test_support::WithPrompt;

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// A 1 x 1 picture of colour 9, in files that are there before the run.
const std::string kOldPicture = "1\r\n1\r\n9  \r\n";
// The editor's first canvas, 20 x 20 cells of colour 15, as PIC.
const std::string kFirstCanvas = [] {
  std::string row;
  for (int i = 0; i < 20; ++i) row += "15  ";
  std::string bytes = "20\r\n20\r\n";
  for (int i = 0; i < 20; ++i) bytes += row + "\r\n";
  return bytes;
}();
const Screen kStart = ExpectedEditorScreen(CanvasModel::Filled(20, 20));

// Makes each entry in `dir`: a name ending in '/' is a folder, any other a
// file holding kOldPicture.
void Make(const ScratchDir& dir, const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    const fs::path path = dir / entry;
    if (entry.back() == '/') {
      fs::create_directories(path);
    } else {
      fs::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << kOldPicture;
    }
  }
}

// Every entry below `dir` but the runner's own files, with each file's
// content ('/' for a folder).
std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (name.rfind("run.", 0) == 0 || name.ends_with(".bin")) continue;
    contents[name] = entry.is_directory() ? "/" : ReadFile(entry.path());
  }
  return contents;
}

std::map<std::string, std::string> ContentsOf(const std::vector<std::string>& entries) {
  std::map<std::string, std::string> contents;
  for (const std::string& entry : entries) {
    if (entry.back() == '/') {
      contents[entry.substr(0, entry.size() - 1)] = "/";
    } else {
      contents[entry] = kOldPicture;
    }
  }
  return contents;
}

// --- Names that are saved and loaded --------------------------------------------

struct SavedName {
  const char* name;
  std::vector<std::string> before;  // entries there before, in UTF-8
  std::string saved_as;             // typed at Save, in code page 437
  std::string file;                 // the file that must then hold the picture, in UTF-8
  std::string loaded_as;            // typed at Load
};
void PrintTo(const SavedName& c, std::ostream* os) { *os << c.name; }

class SavedNameTest : public ::testing::TestWithParam<SavedName> {};

TEST_P(SavedNameTest, IsWrittenUnderItsHostNameAndLoadsAgain) {
  const SavedName& c = GetParam();
  ScratchDir dir;
  Make(dir, c.before);
  // Save the first canvas; make a 3 x 3 one; load the file again.
  std::vector<script::Command> commands = test_support::ScriptCommands("key s");
  commands.push_back(test_support::TypeCodes(c.saved_as));
  for (const auto& command : test_support::ScriptCommands(
           "key Enter\nkey N\ntype 3\nkey Enter\ntype 3\nkey Enter\nkey l")) {
    commands.push_back(command);
  }
  commands.push_back(test_support::TypeCodes(c.loaded_as));
  for (const auto& command : test_support::ScriptCommands("key Enter\ndump loaded.bin\nkey E")) {
    commands.push_back(command);
  }

  const auto result = test_support::RunCommands(dir, commands);

  EXPECT_EQ(result.status, 0) << result.err;
  std::map<std::string, std::string> expected = ContentsOf(c.before);
  expected[c.file] = kFirstCanvas;
  EXPECT_EQ(Contents(dir), expected) << "the picture must be in " << c.file << " and nothing else";
  EXPECT_TRUE(SameScreen(kStart, ReadDump(dir / "loaded.bin")));
}

// 125 e-acutes: 250 bytes in UTF-8.
const std::string kEAcutes(125, '\x82');
const std::string kEAcutesUtf8 = [] {
  std::string s;
  for (int i = 0; i < 125; ++i) s += "é";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedNameTest,
    ::testing::Values(
        SavedName{"Accents", {}, "bild-\x84\x94.pic", "bild-äö.pic", "bild-\x84\x94.pic"},
        SavedName{"BoxDrawing",
                  {},
                  "\xC9\xCD\xBB\xBA\xC8\xBC.pic",
                  "╔═╗║╚╝.pic",
                  "\xC9\xCD\xBB\xBA\xC8\xBC.pic"},
        SavedName{"MixedCaseKeptAsTyped", {}, "Cross1.PIC", "Cross1.PIC", "cross1.pic"},
        SavedName{"SaveOverAnyCase", {"cross1.pic"}, "CROSS1.PIC", "cross1.pic", "Cross1.Pic"},
        SavedName{
            "SaveOverAccentedCapitals", {"café.pic"}, "CAF\x90.PIC", "café.pic", "caf\x82.pic"},
        SavedName{"Utf8NameFromAnotherProgram",
                  {"bäume.pic"},
                  "b\x84ume.pic",
                  "bäume.pic",
                  "B\x8EUME.PIC"},
        SavedName{"SeveralMatchesFirstInByteOrder",
                  {"cross1.PIC", "Cross1.pic", "CROSS1.pic"},
                  "cross1.Pic",
                  "CROSS1.pic",
                  "CROSS1.PIC"},
        SavedName{"ExactMatchWins",
                  {"Cross1.pic", "cross1.pic"},
                  "cross1.pic",
                  "cross1.pic",
                  "cross1.pic"},
        SavedName{
            "BackslashBetweenFolders", {"sub/"}, "sub\\back.pic", "sub/back.pic", "sub/back.pic"},
        SavedName{"SlashBetweenFolders", {"sub/"}, "sub/back.pic", "sub/back.pic", "sub\\back.pic"},
        SavedName{"FolderOfAnyCase", {"Bilder/"}, "BILDER\\x.pic", "Bilder/x.pic", "bilder/X.PIC"},
        // 255 characters, 505 bytes in UTF-8: a folder of 125 e-acutes
        // typed in capitals, and a file of 125 and ".pic".
        SavedName{"LongestNameLongerInUtf8",
                  {kEAcutesUtf8 + "/"},
                  std::string(125, '\x90') + "\\" + kEAcutes + ".pic",
                  kEAcutesUtf8 + "/" + kEAcutesUtf8 + ".pic",
                  kEAcutes + "/" + kEAcutes + ".pic"}),
    CaseName());

// --- Names that are no file's -----------------------------------------------------

struct RefusedName {
  const char* name;
  std::vector<std::string> before;
  std::string typed;
};
void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.name; }

class RefusedNameTest : public ::testing::TestWithParam<RefusedName> {};

// The text as the captured font draws it: codes 7, 8, 9, 10 and 13 with
// the blank's glyph.
std::string Shown(std::string text) {
  for (char& ch : text) {
    if (ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13) ch = ' ';
  }
  return text;
}

// Blanks the rows from `top` to `bottom` of `screen`.
Screen WithoutRows(Screen screen, int top, int bottom) {
  std::fill(screen.begin() + top * test_support::kScreenWidth,
            screen.begin() + (bottom + 1) * test_support::kScreenWidth, 0);
  return screen;
}

// What a check of a prompt's screen leaves out: the console's text of a
// save failure (at most seven rows of 8 pixels) when `console`, and the
// field's row when the text is wider than the field (24 characters), where
// every shorter text typed before stays drawn beside the field.
Screen Checked(Screen screen, const std::string& typed, bool console) {
  if (console) screen = WithoutRows(screen, 0, 55);
  if (typed.size() > 24) screen = WithoutRows(screen, 95, 102);
  return screen;
}

TEST_P(RefusedNameTest, SaveCannotCreateItAndLoadDoesNotFindIt) {
  const RefusedName& c = GetParam();
  ScratchDir dir;
  Make(dir, c.before);
  std::vector<script::Command> commands = test_support::ScriptCommands("key s");
  commands.push_back(test_support::TypeCodes(c.typed));
  for (const auto& command :
       test_support::ScriptCommands("key Enter\ndump saved.bin\nkey x\nkey l")) {
    commands.push_back(command);
  }
  commands.push_back(test_support::TypeCodes(c.typed));
  for (const auto& command :
       test_support::ScriptCommands("key Enter\ndump loaded.bin\nkey x\ndump back.bin\nkey E")) {
    commands.push_back(command);
  }

  const auto result = test_support::RunCommands(dir, commands);

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Contents(dir), ContentsOf(c.before)) << "nothing may be created or changed";
  const std::string shown = Shown(c.typed);
  const Screen saved = WithMessage(WithPrompt(kStart, "Input save file name", shown),
                                   "Can not create file: " + shown);
  EXPECT_TRUE(SameScreen(Checked(saved, c.typed, true),
                         Checked(ReadDump(dir / "saved.bin"), c.typed, true)));
  const Screen loaded =
      WithMessage(WithPrompt(kStart, "Input file name", shown), "Load file not found");
  EXPECT_TRUE(SameScreen(Checked(loaded, c.typed, false),
                         Checked(ReadDump(dir / "loaded.bin"), c.typed, false)));
  EXPECT_TRUE(SameScreen(kStart, ReadDump(dir / "back.bin")));
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNameTest,
                         ::testing::Values(
                             // A file with the control code in its name is there, and is still
                             // neither loaded nor written.
                             RefusedName{"Escape", {"pic\x1b.pic"}, "pic\x1b.pic"},
                             RefusedName{"CtrlJLineEnd", {"line\n.pic"}, "line\n.pic"},
                             RefusedName{"Tab", {}, "a\tb.pic"},
                             RefusedName{"CtrlA", {}, "\x01.pic"},
                             RefusedName{"Delete", {}, "x\x7f.pic"},
                             RefusedName{"ControlCodeInAFolder", {"sub/"}, "sub\\\x1b"},
                             // 255 e-acutes: 510 bytes in UTF-8, more than a host's name holds.
                             RefusedName{"LongestNameTooLongInUtf8", {}, std::string(255, '\x82')}),
                         CaseName());

}  // namespace
