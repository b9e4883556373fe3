// DOS file names on the host: code page 437 as UTF-8, `\` between
// folders, letters of either case, names with control codes refused; and
// the file search that goes through them. The UTF-8 forms below are the
// characters that the PC's code page 437 draws for each code.
#include "platform/dos_file_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/dos_services.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Any parameter type with a `name` member works here. Google Test builds the full test name from
// the result, so a name must be unique in its suite and hold only letters, digits and underscores.
struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// --- Code page 437 in UTF-8 -----------------------------------------------------

TEST(CodePage437, CodesBecomeTheirCharactersInUtf8) {
  // `utf8` is spelled out as byte escapes, so the expected bytes do not depend on how the compiler
  // encodes string literals.
  struct Case {
    std::uint8_t code;
    char32_t ch;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, U'A', "A"},
      {0x7E, U'~', "~"},
      {0x80, U'Ç', "\xC3\x87"},
      {0x82, U'é', "\xC3\xA9"},
      {0x9E, U'₧', "\xE2\x82\xA7"},  // peseta
      {0xB3, U'│', "\xE2\x94\x82"},
      {0xC9, U'╔', "\xE2\x95\x94"},
      {0xCD, U'═', "\xE2\x95\x90"},
      {0xDB, U'█', "\xE2\x96\x88"},
      {0xE1, U'ß', "\xC3\x9F"},
      {0xE4, U'Σ', "\xCE\xA3"},
      {0xFE, U'■', "\xE2\x96\xA0"},
      {0xFF, U'\u00A0', "\xC2\xA0"},  // no-break space
  };
  for (const Case& c : cases) {
    // Cast to int because a `std::uint8_t` would be printed as a character instead of a number.
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(pc::cp437_char(c.code), c.ch);
    const char byte = static_cast<char>(c.code);
    EXPECT_EQ(pc::cp437_to_utf8(std::string(1, byte)), c.utf8);
  }
  // A hex escape swallows all hex digits that follow it. These end at a backslash and at a dot; an
  // `a` to `f` straight after one would become part of the code.
  EXPECT_EQ(pc::cp437_to_utf8("bild-\x84\x94.bmp"), "bild-äö.bmp");
  EXPECT_EQ(pc::cp437_to_utf8(""), "");
}

// The round trip also proves that no two of these codes share a character, since `cp437_code`
// could give back only one of them.
TEST(CodePage437, EveryPrintableCodeComesBackFromItsCharacter) {
  // The counter is an int because a `std::uint8_t` would wrap from 0xFF to 0 and never reach
  // 0x100.
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F) continue;
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(pc::cp437_code(pc::cp437_char(c)), c) << "code " << code;
  }
}

// --- Case ----------------------------------------------------------------------

TEST(DosOtherCase, LettersWithBothCasesInTheCodePage) {
  // The lower-case code comes first in each pair, and the loop checks the mapping in both
  // directions.
  const std::pair<std::uint8_t, std::uint8_t> pairs[] = {
      {'a', 'A'},   {'m', 'M'}, {'z', 'Z'}, {0x87, 0x80},  // ç Ç
      {0x81, 0x9A},                                        // ü Ü
      {0x82, 0x90},                                        // é É
      {0x84, 0x8E},                                        // ä Ä
      {0x86, 0x8F},                                        // å Å
      {0x91, 0x92},                                        // æ Æ
      {0x94, 0x99},                                        // ö Ö
      {0xA4, 0xA5},                                        // ñ Ñ
  };
  for (const auto& [lower, capital] : pairs) {
    EXPECT_EQ(pc::dos_other_case(lower), capital) << static_cast<int>(lower);
    EXPECT_EQ(pc::dos_other_case(capital), lower) << static_cast<int>(capital);
  }
}

TEST(DosOtherCase, EverythingElseStaysAsItIs) {
  int letters = 0;
  for (int code = 0; code < 0x100; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    // Applying the mapping twice must lead back to the start, as in a, A, a. A one-way mapping, or
    // two letters sharing one partner, fails here.
    EXPECT_EQ(pc::dos_other_case(pc::dos_other_case(c)), c) << code;
    // Both members of a pair are counted, so 34 pairs give 68. One letter folded too many or too
    // few shifts the total even if no table names it.
    if (pc::dos_other_case(c) != c) ++letters;
  }
  // 26 pairs of ASCII letters and 8 of accented ones.
  EXPECT_EQ(letters, 2 * (26 + 8));
  // Letters whose other case the code page lacks: â à ê ÿ á, Greek sigma.
  for (const int c : {0x83, 0x85, 0x88, 0x98, 0xA0, 0xE4, 0xE5, int{'1'}, int{'_'}, 0xC9}) {
    EXPECT_EQ(pc::dos_other_case(static_cast<std::uint8_t>(c)), c) << c;
  }
}

TEST(DosNameControl, ControlCodesAndDeleteOnly) {
  // The edges that matter are 0x1F against 0x20, and 0x7F against its neighbours 0x7E and 0x80.
  // The upper half must not count as control codes, as it would if the code were compared as a
  // negative char.
  for (int code = 0; code < 0x100; ++code) {
    const bool control = code < 0x20 || code == 0x7F;
    EXPECT_EQ(pc::is_dos_name_control(static_cast<std::uint8_t>(code)), control) << code;
  }
}

// --- Looking names up ------------------------------------------------------------

// A scratch folder, made the working folder for the test.
class InScratchFolder : public ::testing::Test {
 protected:
  // The tests use relative names both to make files and to look them up, so the folder must be
  // entered before either happens.
  void SetUp() override { folder_.Enter(); }
  // Makes each entry: a name ending in '/' is a folder, any other a file.
  static void Make(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      // `back()` needs a non-empty string, so an entry must never be empty.
      if (entry.back() == '/') {
        fs::create_directories(entry);
      } else {
        const fs::path parent = fs::path(entry).parent_path();
        // A bare name such as `cross1.pic` has an empty parent path, and there is no folder to
        // create for it.
        if (!parent.empty()) fs::create_directories(parent);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is checked. Its single byte is the size that the find record test expects.
        std::ofstream(entry, std::ios::binary) << "x";
        // A failed assertion leaves only this helper: the failure is recorded, but the calling
        // test carries on.
        ASSERT_TRUE(fs::exists(entry)) << entry;
      }
    }
  }

  test_support::TempFolder folder_{"dos_file_names_test"};
};

struct LookupCase {
  const char* name;
  std::vector<std::string> entries;  // on the host, in UTF-8
  std::string typed;                 // the DOS name, in code page 437
  // `nullopt` means that the name is refused. A name that merely matches nothing still has a
  // value: the typed name, in UTF-8 and with `/` between folders.
  std::optional<std::string> host;   // the host's name for it
};
// Google Test finds this overload through the namespace of the type and prints the case name
// instead of the raw contents of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class HostFileNameTest : public InScratchFolder,
                         public ::testing::WithParamInterface<LookupCase> {};

TEST_P(HostFileNameTest, NamesTheHostsFile) {
  const LookupCase& c = GetParam();
  // The entries must exist before the lookup, because the result depends on what the folder holds
  // at that moment.
  Make(c.entries);
  EXPECT_EQ(pc::host_file_name(c.typed.c_str()), c.host);
}

// Long, yet below the 255 bytes that common file systems allow for one name.
const std::string kLongFolder(200, 'd');

// Each part of a path is matched by itself: an exact name first, then one differing in case, else
// the part as typed. Among several matches the lowest bytes win: `CROSS1.pic` comes before
// `Cross1.pic` because R is 0x52 and r is 0x72. The cases that make names differing only in case
// need a file system that keeps them apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostFileNameTest,
    ::testing::Values(
        LookupCase{"AsciiAsTyped", {}, "pic1.pic", "pic1.pic"},
        LookupCase{"EmptyStaysEmpty", {}, "", ""},
        LookupCase{"AccentsInUtf8", {}, "bild-\x84\x94.bmp", "bild-äö.bmp"},
        LookupCase{"BoxDrawingInUtf8", {}, "\xC9\xCD\xBB\xBA\xC8\xBC.pic", "╔═╗║╚╝.pic"},
        LookupCase{"SymbolsAndNoBreakSpace", {}, "\xE0\xE1\x9C\xF8\xFF.pic", "αß£°\u00A0.pic"},
        LookupCase{"BlankIsAllowed", {}, "my picture.pic", "my picture.pic"},
        LookupCase{"Utf8FileFoundByItsCharacters", {"bäume.bmp"}, "b\x84ume.bmp", "bäume.bmp"},
        LookupCase{"BackslashSeparatesFolders", {"sub/"}, "sub\\back.pic", "sub/back.pic"},
        LookupCase{"SlashSeparatesFolders", {"sub/"}, "sub/back.pic", "sub/back.pic"},
        LookupCase{"BothSeparatorsDeep", {"a/b/c/"}, "a\\b/c\\x.pic", "a/b/c/x.pic"},
        LookupCase{"FileOfAnotherCase", {"cross1.pic"}, "CROSS1.PIC", "cross1.pic"},
        LookupCase{"FoldersOfAnotherCase", {"Sub/Deep/"}, "SUB\\deep\\x.pic", "Sub/Deep/x.pic"},
        LookupCase{"ExactMatchWins", {"Cross1.pic", "cross1.pic"}, "cross1.pic", "cross1.pic"},
        LookupCase{"SeveralMatchesFirstInByteOrder",
                   {"cross1.PIC", "Cross1.pic", "CROSS1.pic"},
                   "cRoss1.pic",
                   "CROSS1.pic"},
        LookupCase{"SeveralAccentedMatchesFirstInByteOrder",
                   {"café.pic", "CAFÉ.pic", "cafÉ.pic"},
                   "Caf\x82.pic",
                   "CAFÉ.pic"},
        LookupCase{"AccentedCapitalsFindLowerCase",
                   {"çüéäåæöñ.pic"},
                   "\x80\x9A\x90\x8E\x8F\x92\x99\xA5.PIC",
                   "çüéäåæöñ.pic"},
        LookupCase{"AccentedLowerCaseFindsCapitals",
                   {"ÇÜÉÄÅÆÖÑ.PIC"},
                   "\x87\x81\x82\x84\x86\x91\x94\xA4.pic",
                   "ÇÜÉÄÅÆÖÑ.PIC"},
        LookupCase{"AccentIsNoOtherCase", {"â.pic"}, "A.pic", "A.pic"},
        LookupCase{"GreekIsNotFolded", {"σ.pic"}, "\xE4.pic", "Σ.pic"},
        LookupCase{"NoMatchIsAsTyped", {"other.pic"}, "New.PIC", "New.PIC"},
        LookupCase{"PrefixIsNoMatch", {"cross1.pic.bak", "cross"}, "CROSS1.PIC", "CROSS1.PIC"},
        LookupCase{"MissingFolderAndAllAfterItAsTyped",
                   {"other/"},
                   "NoSuch\\Deep\\x.pic",
                   "NoSuch/Deep/x.pic"},
        LookupCase{"DotsAreFolders", {"sub/", "Top.pic"}, "SUB\\..\\top.pic", "sub/../Top.pic"},
        LookupCase{"NameNotInUtf8IsMatchedByNoTypedName",
                   {"caf\xE9.pic"},  // Latin-1 bytes on the host
                   "CAF\x90.PIC",
                   "CAFÉ.PIC"},
        LookupCase{"LongFolderAnyCase",
                   {kLongFolder + "/"},
                   "D" + kLongFolder.substr(1) + "\\x",
                   kLongFolder + "/x"},
        LookupCase{"EscapeIsNoName", {"a\x1b.pic"}, "a\x1b.pic", std::nullopt},
        LookupCase{"TabIsNoName", {}, "a\tb.pic", std::nullopt},
        LookupCase{"LineEndIsNoName", {"line\n.pic"}, "line\n.pic", std::nullopt},
        LookupCase{"DeleteIsNoName", {}, "x\x7f.pic", std::nullopt},
        LookupCase{"ControlCodeInAFolderIsNoName", {}, "\x01\\x.pic", std::nullopt}),
    CaseName());

TEST_F(InScratchFolder, EveryControlCodeMakesNoName) {
  // Code 0 is left out because it would end the C string early and leave just the valid name `a`.
  for (int code = 1; code < 0x20; ++code) {
    const std::string name = "a" + std::string(1, static_cast<char>(code)) + ".pic";
    EXPECT_EQ(pc::host_file_name(name.c_str()), std::nullopt) << code;
  }
  EXPECT_EQ(pc::host_file_name("\x7f"), std::nullopt);
}

TEST_F(InScratchFolder, AbsoluteNamesAreLookedUpFromTheRoot) {
  Make({"Sub/Pic.PIC"});
  // The path of the scratch folder goes in as if typed in code page 437, so the test relies on
  // that path being plain ASCII.
  std::string typed = folder_.path().string() + "\\SUB\\pic.pic";
  for (char& ch : typed) {
    // Turning the leading slash round as well makes the root itself start with a backslash, so the
    // whole name is in DOS form.
    if (ch == '/') ch = '\\';
  }
  EXPECT_EQ(pc::host_file_name(typed.c_str()), folder_.PathOf("Sub/Pic.PIC"));
}

// --- The file search ----------------------------------------------------------

struct FindCase {
  const char* name;
  std::vector<std::string> entries;
  std::string typed;
  // Whether `findfirst` should return 0, its result for success.
  bool found;
};
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindFirstNamesTest : public InScratchFolder,
                           public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindFirstNamesTest, FindsOrdinaryFilesByTheirDosName) {
  const FindCase& c = GetParam();
  Make(c.entries);
  pc::ffblk record{};
  // The search asks for `FA_ARCH` alone, which is why the table expects folders and names with a
  // leading dot to be missed even when the name matches.
  EXPECT_EQ(pc::findfirst(c.typed.c_str(), &record, pc::FA_ARCH) == 0, c.found);
}

// `A?.BMP` would find `a1.bmp` if the question mark stood for any character; it has to be taken
// literally. `SUB\.hidden` shows that the leading dot counts in the last part of a path too, after
// the folder was matched in another case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindFirstNamesTest,
    ::testing::Values(FindCase{"AnyCase", {"PICTURE.PIC"}, "picture.pic", true},
                      FindCase{"AccentedAnyCase", {"café.pic"}, "CAF\x90.PIC", true},
                      FindCase{"InAFolderWithBackslash", {"Sub/a1.bmp"}, "sub\\A1.BMP", true},
                      FindCase{"FolderIsNoFile", {"FOLDER/"}, "folder", false},
                      FindCase{"FolderOfAnyCaseIsNoFile", {"Folder/"}, "FOLDER", false},
                      FindCase{"HiddenIsNotFound", {".hidden"}, ".HIDDEN", false},
                      FindCase{"HiddenInAFolder", {"sub/.hidden"}, "SUB\\.hidden", false},
                      FindCase{"ControlCodeIsNotFound", {"a\x1b.pic"}, "a\x1b.pic", false},
                      FindCase{"NoWildcards", {"a1.bmp"}, "A?.BMP", false}),
    CaseName());

TEST_F(InScratchFolder, TheFindRecordHoldsTheNameAsGiven) {
  Make({"sub/Picture.pic"});
  pc::ffblk record{};
  // Asserted, not just expected, because the fields of the record mean nothing after a failed
  // search.
  ASSERT_EQ(pc::findfirst("SUB\\PICTURE.PIC", &record, pc::FA_ARCH), 0);
  // The record gets the last part of the typed name, without its folder and in the typed case, not
  // the host's `Picture.pic`.
  EXPECT_STREQ(record.ff_name, "PICTURE.PIC");
  EXPECT_EQ(record.ff_attrib, pc::FA_ARCH);
  EXPECT_EQ(record.ff_fsize, 1);
}

// --- Names confined to the working folder (the web page) ------------------------

struct Confined {
  const char* name;
  const char* dos;
  std::optional<std::string> host;  // empty: no file
};

void PrintTo(const Confined& c, std::ostream* os) { *os << c.name; }

class ConfinedNames : public ::testing::TestWithParam<Confined> {
 protected:
  void SetUp() override { pc::confine_file_names(true); }
  // The setting lives outside the fixture, so it would outlast the test. Left on, it would make
  // later lookups of absolute names fail.
  void TearDown() override { pc::confine_file_names(false); }
};

// No scratch folder is entered here, so the accepted names must not exist in whatever folder the
// tests run from.
TEST_P(ConfinedNames, StayInTheWorkingFolder) {
  // Names of files that do not exist: what a save would create, as typed.
  EXPECT_EQ(pc::host_file_name(GetParam().dos), GetParam().host);
}

// What counts is the depth reached on the way. `a/../../x.pic` goes to 1, 0 and then -1, and is
// refused; `no_sub/../x.pic` goes to 1 and 0, and passes with its dots kept. `..x.pic` is an
// ordinary name, since its dots are not a whole part.
INSTANTIATE_TEST_SUITE_P(
    Names, ConfinedNames,
    ::testing::Values(Confined{"Plain", "no_such.pic", "no_such.pic"},
                      Confined{"Up", "../up.pic", std::nullopt},
                      Confined{"BackslashUp", "\\..\\bs.pic", std::nullopt},
                      Confined{"BackslashesUp", "..\\bs.pic", std::nullopt},
                      Confined{"Absolute", "/abs.pic", std::nullopt},
                      Confined{"AbsoluteBackslash", "\\abs.pic", std::nullopt},
                      Confined{"DownAndUpTooFar", "a/../../x.pic", std::nullopt},
                      Confined{"DotThenUp", "./../x.pic", std::nullopt},
                      Confined{"DownAndBack", "no_sub/../x.pic", "no_sub/../x.pic"},
                      Confined{"Dots", "./x.pic", "./x.pic"},
                      Confined{"DotsInAName", "..x.pic", "..x.pic"}),
    CaseName{});

// The same kinds of name that are refused under confinement pass unchanged here, so the refusal
// comes from the setting and not from the lookup itself.
TEST(ConfinedNamesOff, AreNamesAsBefore) {
  EXPECT_EQ(pc::host_file_name("../no_such.pic"), "../no_such.pic");
  EXPECT_EQ(pc::host_file_name("/no_such_abs.pic"), "/no_such_abs.pic");
}

}  // namespace
