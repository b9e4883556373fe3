// The picture's status as the window's title and the page's status line
// tell it: the texts over the states a picture can be in, the byte counts
// with their thousands, and what PictureWatch makes of the editor's state
// and the file news, step by step (start-up, paints, saves, loads, New).
#include "frontends/common/picture_status.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace frontends {
namespace {

// Names each parameterised case after its `name` field.
struct CaseName {
  // As a template, one functor serves all the suites here, whatever their case type, as long as it
  // has a `name` that converts to std::string. GoogleTest puts the result into the test's name, so
  // names must be unique within a suite and made of letters and digits, without spaces or hyphens.
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// --- The texts ------------------------------------------------------------------

struct TextCase {
  std::string name;
  // Filled by position below: name, width, height, format, colour, unsaved. An empty name stands
  // for a picture that has no file yet.
  PictureStatus status;
  std::string text;
};

// GoogleTest prints a failing parameter through this operator. Without it the struct would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class StatusText : public ::testing::TestWithParam<TextCase> {};

TEST_P(StatusText, SaysWhatThePictureIs) {
  EXPECT_EQ(status_text(GetParam().status), GetParam().text);
}

// The expected texts are UTF-8, where C3h 97h is the multiplication sign and C3h BCh is ü. A hex
// escape runs on through every hex digit that follows, so a new text needs a character outside 0-9
// and a-f after the escape, such as the space or the n here, or a split literal.
INSTANTIATE_TEST_SUITE_P(
    States, StatusText,
    ::testing::Values(TextCase{"NewPicture",
                               {"", 20, 20, Format::Pic, 0, false},
                               "new picture, 20 \xC3\x97 20, PIC, colour 0"},
                      TextCase{"NewPicturePainted",
                               {"", 20, 20, Format::Pic, 4, true},
                               "new picture, 20 \xC3\x97 20, PIC, colour 4, unsaved"},
                      TextCase{"SavedPicture",
                               {"cloud.pic", 5, 4, Format::Pic, 12, false},
                               "cloud.pic, 5 \xC3\x97 4, PIC, colour 12"},
                      TextCase{"LoadedBmpPaintedSince",
                               {"sub/gr\xC3\xBCn.bmp", 320, 2, Format::Bmp, 255, true},
                               "sub/gr\xC3\xBCn.bmp, 320 \xC3\x97 2, BMP, colour 255, unsaved"},
                      TextCase{"WidestCanvas",
                               {"w.bmp", 16383, 32767, Format::Bmp, 0, false},
                               "w.bmp, 16383 \xC3\x97 32767, BMP, colour 0"}),
    CaseName());

struct CountCase {
  std::string name;
  // 64 bits wide because the largest case is UINT64_MAX, whose 20 digits take six commas.
  std::uint64_t bytes;
  std::string text;
};

std::ostream& operator<<(std::ostream& out, const CountCase& c) { return out << c.name; }

class ByteCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ByteCount, MarksTheThousands) { EXPECT_EQ(byte_count(GetParam().bytes), GetParam().text); }

// The counts sit on the edges of the rule: 1 alone takes the singular, 999 has no comma and 1000
// gets the first. 123456 fills its leading group with three digits, which must not produce a comma
// in front.
INSTANTIATE_TEST_SUITE_P(
    Counts, ByteCount,
    ::testing::Values(CountCase{"None", 0, "0 bytes"}, CountCase{"One", 1, "1 byte"},
                      CountCase{"Three", 3, "3 bytes"},
                      CountCase{"JustUnderAThousand", 999, "999 bytes"},
                      CountCase{"AThousand", 1000, "1,000 bytes"},
                      CountCase{"SmallPicture", 3214, "3,214 bytes"},
                      CountCase{"HundredThousands", 123456, "123,456 bytes"},
                      CountCase{"Millions", 1048576, "1,048,576 bytes"},
                      CountCase{"Largest", UINT64_MAX, "18,446,744,073,709,551,615 bytes"}),
    CaseName());

struct NoteCase {
  std::string name;
  pc::FileNews::Kind kind;
  std::string dos_name;  // code page 437
  std::uint64_t bytes;
  // UTF-8, unlike dos_name, so the comparison also covers the conversion between the two
  // encodings.
  std::string note;
};

std::ostream& operator<<(std::ostream& out, const NoteCase& c) { return out << c.name; }

class FileNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(FileNote, SaysWhatWasWrittenOrRead) {
  const NoteCase& c = GetParam();
  EXPECT_EQ(file_note({c.kind, c.dos_name, c.bytes}), c.note);
}

// Written reads as "saved" and Read as "loaded". Folder separators of both kinds come through as
// they were given, and the whole path is shown, not just the last part.
INSTANTIATE_TEST_SUITE_P(
    Files, FileNote,
    ::testing::Values(NoteCase{"Saved", pc::FileNews::Kind::Written, "cloud.pic", 3214,
                               "saved cloud.pic, 3,214 bytes"},
                      NoteCase{"Loaded", pc::FileNews::Kind::Read, "cloud.bmp", 1086,
                               "loaded cloud.bmp, 1,086 bytes"},
                      // Code page 437's 81h is ü, 9Ch is £.
                      NoteCase{"NameBeyondAscii", pc::FileNews::Kind::Written, "gr\x81n\x9C.pic",
                               42, "saved gr\xC3\xBCn\xC2\xA3.pic, 42 bytes"},
                      NoteCase{"NameWithFolders", pc::FileNews::Kind::Read, "a\\b/c.pic", 6,
                               "loaded a\\b/c.pic, 6 bytes"}),
    CaseName());

// --- What the watch makes of the editor's state -----------------------------------

// A canvas: its size, the colour and format, and its cells' checksum.
PictureFacts Canvas(std::uint64_t cells, int width = 20, int height = 20, int colour = 0,
                    Format format = Format::Pic) {
  // The order differs from the parameters: the format goes before the colour in PictureFacts. The
  // leading true says that there is a canvas. The checksums passed in are arbitrary small numbers,
  // since the cases rely on whether two of them are equal and on nothing else.
  return {true, width, height, format, colour, cells};
}
// Seen first, these facts leave the watch knowing nothing. Seen after a canvas, they keep the old
// status on show but make the next canvas count as a new picture.
const PictureFacts kNoCanvas{};  // New asks for the next size

struct Step {
  // Look hands the facts to look(); the other two go through file_done() with the file's name as
  // well. Look steps carry an empty name, which is never read.
  enum What { Look, Saved, Loaded } what;
  PictureFacts facts;  // the editor's state then
  std::string name;    // Saved, Loaded: the file's DOS name
};

struct WatchCase {
  std::string name;
  // Played in order on one watch, so the result depends on the sequence and not just on the last
  // step.
  std::vector<Step> steps;
  std::string text;  // the status text after the steps
};

std::ostream& operator<<(std::ostream& out, const WatchCase& c) { return out << c.name; }

class Watch : public ::testing::TestWithParam<WatchCase> {};

// A fresh watch per case keeps the cases independent. What look() and file_done() return is
// ignored here and checked in SaysWhenTheStatusChanges.
TEST_P(Watch, FollowsTheEditor) {
  PictureWatch watch;
  for (const Step& step : GetParam().steps) {
    switch (step.what) {
      case Step::Look:
        watch.look(step.facts);
        break;
      case Step::Saved:
        // The size of 100 is a filler: the status text has no byte count, so it cannot affect the
        // result.
        watch.file_done({pc::FileNews::Kind::Written, step.name, 100}, step.facts);
        break;
      case Step::Loaded:
        watch.file_done({pc::FileNews::Kind::Read, step.name, 100}, step.facts);
        break;
    }
  }
  // An assertion that ends the test, so that status() is not asked for before a canvas has been
  // seen. A new case therefore needs at least one step with a canvas.
  ASSERT_TRUE(watch.known());
  EXPECT_EQ(status_text(watch.status()), GetParam().text);
}

// A std::string and not a literal, because the texts below are joined with + and two literals
// cannot be added.
const std::string kTimes = "\xC3\x97";

// Unsaved means that the checksum differs from a reference, not that a paint has happened: 1, 2, 1
// ends up clean again. The first canvas, a save, a load and the first canvas after New each set
// the reference. So after New, canvas 5 is clean and 6 is unsaved. The format shown comes from the
// editor's facts and not from the file's extension, which is why b.bmp is still reported as PIC.
INSTANTIATE_TEST_SUITE_P(
    Sessions, Watch,
    ::testing::Values(
        WatchCase{"StartsAsANewPicture",
                  {{Step::Look, Canvas(1), ""}},
                  "new picture, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{"APaintMakesItUnsaved",
                  {{Step::Look, Canvas(1), ""}, {Step::Look, Canvas(2), ""}},
                  "new picture, 20 " + kTimes + " 20, PIC, colour 0, unsaved"},
        WatchCase{
            "PaintedBackIsNotUnsaved",
            {{Step::Look, Canvas(1), ""}, {Step::Look, Canvas(2), ""}, {Step::Look, Canvas(1), ""}},
            "new picture, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{
            "TheColourAndTheFormatFollow",
            {{Step::Look, Canvas(1), ""}, {Step::Look, Canvas(1, 20, 20, 77, Format::Bmp), ""}},
            "new picture, 20 " + kTimes + " 20, BMP, colour 77"},
        WatchCase{"ASaveNamesItAndKeepsIt",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Look, Canvas(2), ""},
                   {Step::Saved, Canvas(2), "cloud.pic"},
                   {Step::Look, Canvas(2), ""}},
                  "cloud.pic, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{"APaintAfterASave",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Saved, Canvas(1), "cloud.pic"},
                   {Step::Look, Canvas(3), ""}},
                  "cloud.pic, 20 " + kTimes + " 20, PIC, colour 0, unsaved"},
        WatchCase{"ASaveUnderANewName",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Saved, Canvas(1), "a.pic"},
                   {Step::Saved, Canvas(1), "b.bmp"}},
                  "b.bmp, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{"ALoadNamesItAndTakesItsSize",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Look, Canvas(2), ""},
                   {Step::Loaded, Canvas(9, 5, 4), "SUB\\X.PIC"},
                   {Step::Look, Canvas(9, 5, 4), ""}},
                  "SUB\\X.PIC, 5 " + kTimes + " 4, PIC, colour 0"},
        WatchCase{"APaintAfterALoad",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Loaded, Canvas(9, 5, 4), "x.pic"},
                   {Step::Look, Canvas(8, 5, 4, 3), ""}},
                  "x.pic, 5 " + kTimes + " 4, PIC, colour 3, unsaved"},
        WatchCase{"ANameBeyondAscii",
                  {{Step::Look, Canvas(1), ""}, {Step::Saved, Canvas(1), "gr\x81n.pic"}},
                  "gr\xC3\xBCn.pic, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{"NewForgetsTheName",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Saved, Canvas(1), "cloud.pic"},
                   {Step::Look, kNoCanvas, ""},
                   {Step::Look, Canvas(5, 7, 3), ""}},
                  "new picture, 7 " + kTimes + " 3, PIC, colour 0"},
        WatchCase{"NewAfterAPaintIsNotUnsaved",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Look, Canvas(2), ""},
                   {Step::Look, kNoCanvas, ""},
                   {Step::Look, Canvas(1), ""}},
                  "new picture, 20 " + kTimes + " 20, PIC, colour 0"},
        WatchCase{"NewThenAPaint",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Look, kNoCanvas, ""},
                   {Step::Look, Canvas(5, 7, 3), ""},
                   {Step::Look, Canvas(6, 7, 3), ""}},
                  "new picture, 7 " + kTimes + " 3, PIC, colour 0, unsaved"},
        // While New asks for the size, the picture before is still shown.
        WatchCase{"WhileNewAsks",
                  {{Step::Look, Canvas(1), ""},
                   {Step::Loaded, Canvas(1), "x.pic"},
                   {Step::Look, Canvas(2), ""},
                   {Step::Look, kNoCanvas, ""}},
                  "x.pic, 20 " + kTimes + " 20, PIC, colour 0, unsaved"}),
    CaseName());

// A plain test may share the name Watch, because the parameterised suite is registered as
// Sessions/Watch.
TEST(Watch, KnowsNothingBeforeACanvas) {
  PictureWatch watch;
  EXPECT_FALSE(watch.look(kNoCanvas));
  EXPECT_FALSE(watch.known());
  EXPECT_TRUE(watch.look(Canvas(1)));
  EXPECT_TRUE(watch.known());
}

// Each call is judged against the status left by the one before, so the steps cannot be reordered
// or dropped without rethinking the results that follow.
TEST(Watch, SaysWhenTheStatusChanges) {
  PictureWatch watch;
  ASSERT_TRUE(watch.look(Canvas(1)));
  EXPECT_FALSE(watch.look(Canvas(1))) << "nothing changed";
  EXPECT_TRUE(watch.look(Canvas(1, 20, 20, 4))) << "the colour";
  EXPECT_TRUE(watch.look(Canvas(1, 20, 20, 4, Format::Bmp))) << "the format";
  EXPECT_TRUE(watch.look(Canvas(2, 20, 20, 4, Format::Bmp))) << "a paint";
  // The reference is still checksum 1. Both 2 and 3 differ from it, so the picture was unsaved
  // before and stays so: the return value reports a changed status, not a changed canvas.
  EXPECT_FALSE(watch.look(Canvas(3, 20, 20, 4, Format::Bmp))) << "another paint, still unsaved";
  // Two things change at once: the empty name becomes a.pic and the unsaved mark goes, as checksum
  // 3 becomes the reference.
  EXPECT_TRUE(
      watch.file_done({pc::FileNews::Kind::Written, "a.pic", 1}, Canvas(3, 20, 20, 4, Format::Bmp)))
      << "a save";
  // Same name and same facts, so the status comes out equal and a front end has nothing to redraw.
  EXPECT_FALSE(
      watch.file_done({pc::FileNews::Kind::Written, "a.pic", 1}, Canvas(3, 20, 20, 4, Format::Bmp)))
      << "the same save again";
  EXPECT_FALSE(watch.look(kNoCanvas)) << "New asks; the status stays";
}

}  // namespace
}  // namespace frontends
