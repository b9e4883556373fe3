// The emulated PC's promises to the graphics library and the editor: the
// mode set, the default palette, the pointer's show/hide counting, the BIOS
// key buffer, the keyboard port, the file search and the console.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/editor_main.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"
#include "support/editor_fixture.h"
#include "support/screen_diff.h"

namespace {

using test_support::BlankScreen;
using test_support::CaptureScreen;
using test_support::FillRect;
using test_support::PutText;
using test_support::SameScreen;
using test_support::Screen;

class PlatformTest : public test_support::EditorFixture {
 protected:
  explicit PlatformTest(
      test_support::EditorSetup setup = {.machine = test_support::EditorSetup::kReset})
      : EditorFixture(setup) {}
};

// --- Video mode and palette --------------------------------------------------

TEST_F(PlatformTest, Mode13hClearsDisplayMemory) {
  pc::machine().vram.fill(0x55);
  pc::set_video_mode(0x13);
  EXPECT_EQ(pc::machine().mode, pc::VideoMode::Vga256);
  const auto& vram = pc::machine().vram;
  EXPECT_TRUE(std::all_of(vram.begin(), vram.end(), [](std::uint8_t b) { return b == 0; }));
}

// A front end that keeps a copy of the screen looks at display memory
// again only when its generation has moved: every way the program, the
// BIOS or the console can write it moves it, and an input does not.
TEST_F(PlatformTest, DisplayGenerationMovesWheneverDisplayMemoryMayBeWritten) {
  pc::set_video_mode(0x13);
  const struct {
    const char* what;
    void (*write)();
    bool moves;
  } cases[] = {
      {"handed out", [] { pc::display_memory()[100] = 9; }, true},
      {"mode 13h set", [] { pc::set_video_mode(0x13); }, true},
      {"a glyph drawn", [] { pc::console_printf("A"); }, true},
      {"a scroll, no glyph",
       [] {
         pc::gotoxy(1, 25);
         pc::console_printf("\n");
       },
       true},
      {"a reset", [] { pc::reset_machine(); }, true},
      {"the pointer moved and a key pressed",
       [] {
         pc::mouse_move(40, 50);
         pc::push_key(0x1E61);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = pc::machine().display_generation;
    c.write();
    if (c.moves) {
      EXPECT_GT(pc::machine().display_generation, before) << "counted on, never back";
    } else {
      EXPECT_EQ(pc::machine().display_generation, before);
    }
  }
}

TEST_F(PlatformTest, Mode13hLoadsTheDefaultPalette) {
  pc::machine().dac.fill(0x2B);  // not a value of any of the entries below
  pc::set_video_mode(0x13);
  const struct {
    int index;
    std::uint8_t red, green, blue;
  } entries[] = {
      // The sixteen CGA colours.
      {0, 0x00, 0x00, 0x00},
      {1, 0x00, 0x00, 0x2A},
      {6, 0x2A, 0x15, 0x00},
      {7, 0x2A, 0x2A, 0x2A},
      {9, 0x15, 0x15, 0x3F},
      {12, 0x3F, 0x15, 0x15},
      {15, 0x3F, 0x3F, 0x3F},
      // The grey ramp.
      {16, 0x00, 0x00, 0x00},
      {23, 0x18, 0x18, 0x18},
      {31, 0x3F, 0x3F, 0x3F},
      // Run 1 (steps 00 10 1F 2F 3F): hues 0, 1, 5, 8, 12, 16 and 23.
      {32, 0x00, 0x00, 0x3F},
      {33, 0x10, 0x00, 0x3F},
      {37, 0x3F, 0x00, 0x2F},
      {40, 0x3F, 0x00, 0x00},
      {44, 0x3F, 0x3F, 0x00},
      {48, 0x00, 0x3F, 0x00},
      {55, 0x00, 0x10, 0x3F},
      // First hue of runs 2, 3 and 4.
      {56, 0x1F, 0x1F, 0x3F},
      {80, 0x2D, 0x2D, 0x3F},
      {104, 0x00, 0x00, 0x1C},
      // Run 5 (0E 11 15 18 1C), hue 2; run 8 (08 0A 0C 0E 10), hues 0 and 13.
      {130, 0x15, 0x0E, 0x1C},
      {200, 0x08, 0x08, 0x10},
      {213, 0x0E, 0x10, 0x08},
      // Last hue of run 9 (0B 0C 0D 0F 10).
      {247, 0x0B, 0x0C, 0x10},
      // Black to the end.
      {248, 0x00, 0x00, 0x00},
      {255, 0x00, 0x00, 0x00},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.index);
    std::uint8_t red = 0xFF, green = 0xFF, blue = 0xFF;
    pc::read_dac_entry(static_cast<std::uint8_t>(e.index), red, green, blue);
    EXPECT_EQ(red, e.red);
    EXPECT_EQ(green, e.green);
    EXPECT_EQ(blue, e.blue);
  }
}

TEST_F(PlatformTest, DacBlockReadGivesEntriesInIndexOrder) {
  pc::set_video_mode(0x13);
  pc::machine().dac[3 * 255 + 2] = 0x21;
  std::uint8_t buffer[768 + 3];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  pc::read_dac_block(0, 256, buffer);
  // Entry 1 is 00 00 2A, entry 9 is 15 15 3F; entry 255 as set above.
  EXPECT_EQ(buffer[3], 0x00);
  EXPECT_EQ(buffer[5], 0x2A);
  EXPECT_EQ(buffer[27], 0x15);
  EXPECT_EQ(buffer[29], 0x3F);
  EXPECT_EQ(buffer[767], 0x21);
  EXPECT_EQ(buffer[768], 0xEE);  // nothing past 256 entries
}

// --- Pointer -----------------------------------------------------------------

TEST_F(PlatformTest, PointerHidesNestAndExtraShowsChangeNothing) {
  pc::mouse_show();  // a show before any reset
  pc::mouse_reset();
  EXPECT_FALSE(pc::pointer_shown()) << "after reset";
  pc::mouse_show();
  EXPECT_TRUE(pc::pointer_shown()) << "after show";
  pc::mouse_show();
  EXPECT_TRUE(pc::pointer_shown()) << "after a second show";
  pc::mouse_hide();
  pc::mouse_hide();
  pc::mouse_show();
  EXPECT_FALSE(pc::pointer_shown()) << "after hide, hide, show";
  pc::mouse_show();
  EXPECT_TRUE(pc::pointer_shown()) << "after the matching show";
  // The second show while shown above did not count: one hide hides again.
  pc::mouse_hide();
  EXPECT_FALSE(pc::pointer_shown()) << "after one hide";
}

TEST_F(PlatformTest, MouseStatusReportsTheDoubledColumn) {
  pc::mouse_move(319, 199);
  pc::mouse_button(pc::MouseButton::Left, true);
  std::int16_t x = 0, y = 0;
  std::uint16_t buttons = 0;
  pc::mouse_status(x, y, buttons);
  EXPECT_EQ(x, 638);
  EXPECT_EQ(y, 199);
  EXPECT_EQ(buttons & 1, 1);
}

// --- BIOS keyboard -----------------------------------------------------------

std::uint16_t Head() { return pc::peekw(pc::kKeyHead); }
std::uint16_t Tail() { return pc::peekw(pc::kKeyTail); }

TEST_F(PlatformTest, KeyBufferHoldsFifteenKeys) {
  EXPECT_EQ(Head(), 0x1E);
  EXPECT_EQ(Tail(), 0x1E);
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(pc::kbhit(), 0);
  for (int k = 0; k < 15; ++k) {
    EXPECT_TRUE(pc::push_key(static_cast<std::uint16_t>(0x1E61 + k))) << "key " << k;
  }
  EXPECT_FALSE(pc::push_key(0x2C7A)) << "the 16th key";
  EXPECT_EQ(pc::keys_waiting(), 15);
  EXPECT_EQ(Head(), 0x1E);
  EXPECT_EQ(Tail(), 0x3C);
  EXPECT_EQ(pc::peekw(0x41E), 0x1E61) << "first key word at the buffer's start";
}

TEST_F(PlatformTest, KeyStatusPeeksAndKeyReadRemovesInOrder) {
  const std::uint16_t keys[] = {0x1E61, 0x4800, 0x011B};  // 'a', cursor up, Esc
  for (const std::uint16_t k : keys) ASSERT_TRUE(pc::push_key(k));
  EXPECT_EQ(pc::bioskey(1), 0x1E61);
  EXPECT_EQ(pc::bioskey(1), 0x1E61) << "the key stays queued";
  EXPECT_NE(pc::kbhit(), 0);
  EXPECT_EQ(pc::keys_waiting(), 3);
  for (const std::uint16_t k : keys) EXPECT_EQ(pc::bioskey(0), k);
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(Head(), 0x1E + 6);
  EXPECT_EQ(Tail(), 0x1E + 6);
}

TEST_F(PlatformTest, ClearingTheKeyBufferEmptiesItAfterTheTailHasWrapped) {
  for (int k = 0; k < 15; ++k) ASSERT_TRUE(pc::push_key(static_cast<std::uint16_t>(0x1000 + k)));
  for (int k = 0; k < 10; ++k) ASSERT_EQ(pc::bioskey(0), 0x1000 + k);
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(pc::push_key(static_cast<std::uint16_t>(0x2000 + k)));
  ASSERT_EQ(Head(), 0x32);
  ASSERT_EQ(Tail(), 0x26) << "the tail has wrapped past the buffer's end";
  ASSERT_EQ(pc::keys_waiting(), 10);

  editor::clear_keyboard_buffer();
  EXPECT_EQ(Tail(), 0x32);
  EXPECT_EQ(Head(), 0x32);
  EXPECT_EQ(pc::bioskey(1), 0);
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_TRUE(pc::machine().interrupts_enabled);

  // The next key typed is the next one read.
  ASSERT_TRUE(pc::push_key(0x3166));
  EXPECT_EQ(pc::bioskey(0), 0x3166);
}

TEST_F(PlatformTest, Port60HoldsTheLastScanCode) {
  EXPECT_EQ(pc::inportb(0x60), 0);
  pc::scan_code(1);
  EXPECT_EQ(pc::inportb(0x60), 1);
  EXPECT_EQ(pc::inportb(0x60), 1) << "Esc still held";
  pc::scan_code(0x81);
  EXPECT_EQ(pc::inportb(0x60), 0x81);
}

TEST_F(PlatformTest, Port60ShowsAQuickTapsMakeCodeBeforeItsBreakCode) {
  pc::scan_code(1);
  pc::scan_code(0x81);
  EXPECT_EQ(pc::inportb(0x60), 1);
  EXPECT_EQ(pc::inportb(0x60), 0x81);
  EXPECT_EQ(pc::inportb(0x60), 0x81);
}

// --- File search -------------------------------------------------------------

class FindFirstTest : public PlatformTest {
 protected:
  FindFirstTest()
      : PlatformTest({.machine = test_support::EditorSetup::kReset, .folder = "findfirst"}) {}
  void SetUp() override {
    PlatformTest::SetUp();
    std::filesystem::create_directories(folder() / "FOLDER");
    for (const char* name : {"PICTURE.PIC", "a1.bmp", ".hidden"}) {
      std::ofstream(folder() / name) << "x";
    }
  }

  int Find(const std::string& name) {
    pc::ffblk record{};
    return pc::findfirst(PathOf(name).c_str(), &record, pc::FA_ARCH);
  }
};

TEST_F(FindFirstTest, FindsOnlyOrdinaryFilesByTheirLiteralName) {
  EXPECT_EQ(Find("PICTURE.PIC"), 0);
  EXPECT_EQ(Find("a1.bmp"), 0);
  EXPECT_NE(Find("FOLDER"), 0) << "a directory";
  EXPECT_NE(Find("MISSING.PIC"), 0);
  EXPECT_NE(Find(".hidden"), 0) << "a hidden file";
  EXPECT_NE(Find("a*.bmp"), 0) << "no wildcards";
  EXPECT_NE(Find("a?.bmp"), 0) << "no wildcards";
}

// --- Console -----------------------------------------------------------------

TEST_F(PlatformTest, ConsoleDrawsAGlyphInSevenOnBlackAtTheTopLeft) {
  pc::set_video_mode(0x13);
  // Colour 7 all over the cell and beside it: the glyph's paper must not be 7.
  std::fill(pc::display_memory(), pc::display_memory() + 64000, 7);
  pc::gotoxy(1, 1);
  pc::console_printf("A");
  Screen expected = BlankScreen(7);
  FillRect(expected, 0, 0, 7, 7, 0);
  PutText(expected, 0, 0, "A", 7);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

TEST_F(PlatformTest, ConsoleWritesAtTheCursorPosition) {
  pc::set_video_mode(0x13);
  pc::gotoxy(3, 2);
  pc::console_printf("%d", 42);
  Screen expected = BlankScreen();
  PutText(expected, 16, 8, "42", 7);
  EXPECT_TRUE(SameScreen(expected, CaptureScreen()));
}

TEST_F(PlatformTest, ConsoleInTextModeWritesToStandardOutput) {
  pc::set_video_mode(0x13);
  pc::textmode(3);
  EXPECT_EQ(pc::machine().mode, pc::VideoMode::Text80);
  ::testing::internal::CaptureStdout();
  pc::console_printf("Sorry, %d * %d\n", 3, 4);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Sorry, 3 * 4\n");
  EXPECT_TRUE(SameScreen(BlankScreen(), CaptureScreen())) << "nothing drawn";
}

// The text screen the program ends on is kept for front ends whose standard
// output nobody reads: what text mode showed since the mode was last set.
TEST_F(PlatformTest, TextModeOutputIsKeptSinceTheModeWasSet) {
  ::testing::internal::CaptureStdout();
  pc::set_video_mode(0x13);
  pc::console_printf("drawn, not kept");
  EXPECT_EQ(pc::text_mode_output(), "") << "graphics mode draws its text";
  pc::textmode(3);
  pc::console_printf("Sorry, not enough memory to make %d * %d image", 32767, 1);
  EXPECT_EQ(pc::text_mode_output(), "Sorry, not enough memory to make 32767 * 1 image");
  pc::console_write("\n\x82");  // code page 437's e acute, kept as the byte it is
  EXPECT_EQ(pc::text_mode_output(), "Sorry, not enough memory to make 32767 * 1 image\n\x82");
  pc::textmode(3);
  EXPECT_EQ(pc::text_mode_output(), "") << "setting a mode clears the screen";
  pc::console_printf("%c", 0);
  EXPECT_EQ(pc::text_mode_output(), std::string(1, '\0')) << "a NUL from %c is written too";
  ::testing::internal::GetCapturedStdout();
}

TEST_F(PlatformTest, TextModeOutputKeepsItsLastBytes) {
  ::testing::internal::CaptureStdout();
  pc::textmode(3);
  const std::string first(pc::kTextKept - 10, 'a');
  pc::console_write(first.c_str());
  pc::console_write("0123456789ABCDEF");  // 6 bytes past the limit
  const std::string_view kept = pc::text_mode_output();
  ASSERT_EQ(kept.size(), pc::kTextKept);
  EXPECT_EQ(kept.substr(0, 4), "aaaa");
  EXPECT_EQ(kept.substr(kept.size() - 16), "0123456789ABCDEF");
  EXPECT_EQ(kept.find_first_not_of('a'), pc::kTextKept - 16);
  // A single write longer than the limit keeps its own end.
  const std::string longer = std::string(pc::kTextKept, 'b') + "end";
  pc::console_printf("%s", longer.c_str());
  EXPECT_EQ(pc::text_mode_output().size(), pc::kTextKept);
  EXPECT_EQ(pc::text_mode_output().substr(pc::kTextKept - 4), "bend");
  EXPECT_EQ(::testing::internal::GetCapturedStdout().size(), first.size() + 16 + longer.size())
      << "the standard output gets every byte";
}

}  // namespace
