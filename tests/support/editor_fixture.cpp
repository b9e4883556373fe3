/*
 * SetUp builds a test's surroundings in order from its EditorSetup; TearDown puts back globals
 * such as Paint and FileType that would otherwise carry over into the next test.
 */
#include "support/editor_fixture.h"

#include "GMODE_13/GMODE_13.h"
#include "editor/file_type.h"
#include "editor/paint_class.h"
#include "platform/heap.h"
#include "platform/machine.h"

namespace test_support {

void EditorFixture::SetUp() {
  // The enum's order decides: kMode13h resets and calls vga256() but skips wgetpalette().
  if (setup_.machine >= EditorSetup::kReset) {
    pc::set_frontend(nullptr);
    pc::reset_machine();
  }
  if (setup_.machine >= EditorSetup::kMode13h) vga256();
  if (setup_.machine >= EditorSetup::kPalette) wgetpalette(PaintClass::Palette);
  if (setup_.mouse) minit();
  if (setup_.canvas) {
    Paint = new PaintClass(setup_.canvas->width, setup_.canvas->height);
    ASSERT_NE(Paint, nullptr);
  }
  if (setup_.frontend != nullptr) pc::set_frontend(setup_.frontend);
  if (setup_.folder != nullptr) {
    folder_.emplace(setup_.folder);
    if (setup_.work_in_folder) folder_->Enter();
  }
}

void EditorFixture::TearDown() {
  pc::set_frontend(nullptr);
  pc::heap_fail_after(0);
  if (setup_.heap_released) {
    pc::heap_release_all();
    // The canvas went with the heap, so the null makes the delete below do nothing instead of
    // freeing it twice.
    Paint = nullptr;
  }
  delete Paint;
  Paint = nullptr;
  FileType = 0;
  folder_.reset();
}

const std::filesystem::path& EditorFixture::folder() const {
  // Static because a reference is returned; with no folder, PathOf("a.pic") is just "a.pic".
  static const std::filesystem::path none;
  return folder_ ? folder_->path() : none;
}

std::string EditorFixture::PathOf(const std::string& name) const {
  return (folder() / name).string();
}

void EditorFixture::NewCanvas(int width, int height) {
  delete Paint;
  Paint = new PaintClass(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
}

}  // namespace test_support
