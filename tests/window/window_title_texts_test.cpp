// The window's title texts (window_title.h): the program's name before the
// editor's first canvas, then "paint13 — " and the picture's status; and
// each note with how long it stays.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "frontends/sdl/window_title.h"

namespace pc::window {
namespace {

const std::string kDash = " \xE2\x80\x94 ";  // U+2014 EM DASH between spaces
const std::string kTimes = " \xC3\x97 ";     // U+00D7 MULTIPLICATION SIGN between spaces

TEST(WindowTitleTexts, TheProgramsNameUntilACanvasIsSeenThenTheStatus) {
  frontends::PictureWatch pictures;
  EXPECT_EQ(status_title(pictures), "paint13");
  // New lets the canvas go before the first one is seen: still nothing known.
  pictures.look({});
  EXPECT_EQ(status_title(pictures), "paint13");
  pictures.look({true, 20, 20, frontends::Format::Pic, 0, 7});
  EXPECT_EQ(status_title(pictures),
            "paint13" + kDash + "new picture, 20" + kTimes + "20, PIC, colour 0");
  pictures.look({true, 20, 20, frontends::Format::Bmp, 9, 8});
  EXPECT_EQ(status_title(pictures),
            "paint13" + kDash + "new picture, 20" + kTimes + "20, BMP, colour 9, unsaved");
  pictures.file_done({FileNews::Kind::Written, "cloud.bmp", 1486},
                     {true, 20, 20, frontends::Format::Bmp, 9, 8});
  EXPECT_EQ(status_title(pictures),
            "paint13" + kDash + "cloud.bmp, 20" + kTimes + "20, BMP, colour 9");
}

struct NoteCase {
  std::string name;
  TitleNote note;
  std::string text;
  unsigned ms;
};

std::ostream& operator<<(std::ostream& out, const NoteCase& c) { return out << c.name; }

class WindowTitleNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(WindowTitleNote, SaysItForItsTime) {
  EXPECT_EQ(GetParam().note.text, GetParam().text);
  EXPECT_EQ(GetParam().note.ms, GetParam().ms);
}

// A screenshot is told for two seconds (as the README says); a file for
// as long as the window is asked to.
INSTANTIATE_TEST_SUITE_P(
    Notes, WindowTitleNote,
    ::testing::Values(
        NoteCase{"Saved", file_title({FileNews::Kind::Written, "cloud.pic", 3214}, 3000),
                 "paint13" + kDash + "saved cloud.pic, 3,214 bytes", 3000},
        // Code page 437's 81h is ü.
        NoteCase{"LoadedNameBeyondAscii", file_title({FileNews::Kind::Read, "GR\x81N.BMP", 1}, 50),
                 "paint13" + kDash + "loaded GR\xC3\xBCN.BMP, 1 byte", 50},
        NoteCase{"Screenshot", screenshot_title({"paint13-0001.png", "paint13-0001-4x3.png"}),
                 "paint13" + kDash + "wrote paint13-0001.png and paint13-0001-4x3.png", 2000},
        NoteCase{"NoScreenshot", no_screenshot_title("No space left on device"),
                 "paint13" + kDash + "no screenshot (No space left on device)", 2000},
        // A dropped file not opened, for long enough to read why.
        NoteCase{"DropNotOpened", desktop_title("/a/words.png is not opened: it is no picture"),
                 "paint13" + kDash + "/a/words.png is not opened: it is no picture", 5000}),
    [](const ::testing::TestParamInfo<NoteCase>& c) { return c.param.name; });

}  // namespace
}  // namespace pc::window
