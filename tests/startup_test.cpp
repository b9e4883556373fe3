// The editor's start-up and shutdown, run in process on the emulated PC
// with a front end that ends the editor once its loop runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GMODE_13/GMODE_13.h"
#include "editor/editor_main.h"
#include "editor/file_commands.h"
#include "editor/paint_class.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace {

// Types E at the loop's first read of port 60h, and notes what it saw.
class TypeEOnFirstPass final : public pc::Frontend {
 public:
  void poll(pc::PollKind kind) override {
    if (kind != pc::PollKind::Port60 || passes_++ != 0) return;
    mode_in_loop = pc::machine().mode;
    pointer_shown_in_loop = pc::pointer_shown();
    keys_at_first_pass = pc::keys_waiting();
    pc::push_key(0x1265);  // e
  }
  void delay(unsigned) override {}
  void exiting(int) override {}

  int passes_ = 0;
  pc::VideoMode mode_in_loop = pc::VideoMode::Text80;
  bool pointer_shown_in_loop = false;
  int keys_at_first_pass = -1;
};

// editor::main sets the screen up itself.
class StartUp : public test_support::EditorFixture {
 protected:
  StartUp()
      : EditorFixture({.machine = test_support::EditorSetup::kReset, .frontend = &frontend_}) {}
  TypeEOnFirstPass frontend_;
};

TEST_F(StartUp, KeysTypedBeforeTheLoopAreDiscardedAndShutdownReturnsToText) {
  // Keys waiting from before start-up: the buffer is emptied before the loop.
  pc::push_key(0x1C0D);
  pc::push_key(0x1265);
  EXPECT_EQ(editor::main(), 0);
  EXPECT_EQ(frontend_.keys_at_first_pass, 0);
  EXPECT_EQ(frontend_.mode_in_loop, pc::VideoMode::Vga256);
  EXPECT_TRUE(frontend_.pointer_shown_in_loop);
  EXPECT_EQ(frontend_.passes_, 1);  // E ends the editor in its first pass
  EXPECT_FALSE(pc::pointer_shown());
  EXPECT_EQ(pc::machine().mode, pc::VideoMode::Text80);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->x, 20);
  EXPECT_EQ(Paint->y, 20);
}

TEST_F(StartUp, APaletteBufferThatCannotBeHadIsReportedAndStartUpGoesOn) {
  // The palette's buffer is the first block start-up asks for.
  pc::heap_fail_after(1);
  testing::internal::CaptureStdout();
  const int status = editor::main();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "\nNot enough memory.\n");
  // The message switched to text mode; the canvas was still made and the
  // loop still ran.
  EXPECT_EQ(frontend_.mode_in_loop, pc::VideoMode::Text80);
  EXPECT_EQ(frontend_.passes_, 1);
  ASSERT_NE(Paint, nullptr);
  EXPECT_EQ(Paint->Cell[19][19], 15);
}

// New with sizes typed ahead, the canvas object itself not to be had: the
// program ends with the canvas message, as when its cells cannot be had.
void NewWithTheObjectFailing(const std::string& out) {
  if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
  for (std::uint16_t key : {0x0635, 0x1C0D, 0x0534, 0x1C0D}) pc::push_key(key);  // 5 Enter 4 Enter
  pc::heap_fail_after(1);
  New();
}

// A 20 x 20 canvas in mode 13h, the palette not read. New deletes it in the
// death test's child only; the fixture deletes it here.
class NewCommand : public test_support::EditorFixture {
 protected:
  NewCommand()
      : EditorFixture({.machine = test_support::EditorSetup::kMode13h,
                       .canvas = test_support::EditorSetup::Canvas{20, 20}}) {}
};

TEST_F(NewCommand, ACanvasObjectThatCannotBeHadEndsTheProgramWithTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string out =
      (std::filesystem::path(::testing::TempDir()) / "new_object_failing.out").string();
  EXPECT_EXIT(NewWithTheObjectFailing(out), ::testing::ExitedWithCode(1), "");
  std::ifstream in(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Sorry, not enough memory to make 5 * 4 image");
  std::filesystem::remove(out);
}

}  // namespace
