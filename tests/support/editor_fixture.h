// The start of an in-process test of the editor on the emulated PC: the
// machine reset, the screen in mode 13h, the palette read as start-up reads
// it, a canvas, the test's front end and a scratch folder, each as far as
// the test asks (EditorSetup); and, when the test is done, the state the
// editor leaves in the process put back: no front end, no failing heap
// request, no canvas, PIC the selected format, the working folder where it
// was and the scratch folder removed.
//
//   class PicFileTest : public test_support::EditorFixture {
//    protected:
//     PicFileTest() : EditorFixture({.frontend = &camera_, .folder = "pic_file_test"}) {}
//     test_support::KeyPollCamera camera_;
//   };
//
// A test that does more in SetUp or TearDown calls the fixture's own where
// its steps belong, mostly first in SetUp and last in TearDown. A table of
// cases adds ::testing::WithParamInterface.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/frontend.h"
#include "support/temp_folder.h"

namespace test_support {

struct EditorSetup {
  // How far the machine is brought, each step including the one before.
  enum Machine {
    kNotReset,  // left as the test before left it
    kReset,     // pc::reset_machine(), the silent front end until `frontend`
    kMode13h,   // vga256()
    kPalette,   // wgetpalette(PaintClass::Palette), as start-up reads it
  };
  struct Canvas {
    std::int16_t width = 0;
    std::int16_t height = 0;
  };

  Machine machine = kPalette;
  bool mouse = false;  // minit(), after the screen
  // Paint = new PaintClass(width, height): a white canvas, drawn.
  std::optional<Canvas> canvas = std::nullopt;
  // Installed once the canvas is made; an object of the test's own.
  pc::Frontend* frontend = nullptr;
  // A TempFolder whose name starts with this, folder() while the test runs.
  const char* folder = nullptr;
  bool work_in_folder = false;  // and the working folder meanwhile
  // Afterwards every block of the program's heap given back, as a process's
  // end does (the editor run with its session's steps leaves its blocks
  // taken), and no canvas.
  bool heap_released = false;
};

class EditorFixture : public ::testing::Test {
 protected:
  explicit EditorFixture(EditorSetup setup = {}) : setup_(setup) {}
  void SetUp() override;
  void TearDown() override;

  // The scratch folder (EditorSetup::folder), and a file's name in it.
  const std::filesystem::path& folder() const;
  std::string PathOf(const std::string& name) const;

  // Replaces the canvas with a new one of width x height.
  static void NewCanvas(int width, int height);

 private:
  EditorSetup setup_;
  std::optional<TempFolder> folder_;
};

}  // namespace test_support
