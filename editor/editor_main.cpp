// Start-up, the event loop and shutdown of the editor.
//
// The loop polls without waiting: the keyboard port for a held Esc, the
// mouse for the pointer and the left button, and the BIOS keyboard for one
// key. While the button stays down every pass repeats the action under the
// pointer.
#include "editor/editor_main.h"

#include <algorithm>

#include "GMODE_13/GMODE_13.h"
#include "editor/editor_screen.h"
#include "editor/file_commands.h"
#include "editor/paint_class.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace editor {

namespace {

// Turns A-Z into lower case and leaves every other code alone.
std::uint8_t ToLower(std::uint8_t c) {
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

bool OnKeyLine() { return my >= 199 - wgettextheight("A"); }

void PaintCellUnderPointer() {
  const std::int16_t cx = static_cast<std::int16_t>(mx / PaintClass::CellSize);
  const std::int16_t cy = static_cast<std::int16_t>(my / PaintClass::CellSize);
  if (Paint->Cell[cx][cy] == PaintClass::CurrentColor) return;
  Paint->Cell[cx][cy] = static_cast<std::uint8_t>(PaintClass::CurrentColor);
  moff();
  wsetcolor(Paint->Cell[cx][cy]);
  DrawCellSquare(cx, cy);
  wsetcolor(Paint->Cell[cx][cy]);
  wfastputpixel(PaintClass::MinimizedLeft + cx, PaintClass::MinimizedTop + cy);
  mon();
}

void PickDefinedColor() {
  const auto cx = static_cast<int>((mx - 255) / 64.0f * 4.0f);
  const auto cy = static_cast<int>((my - 71) / 64.0f * 4.0f);
  PaintClass::CurrentColor = DefinedColor[cx * 4 + cy];
}

void RunSave() {
  moff();
  Paint->Save();
  Paint->RefreshScreen();
  mon();
}

void RunLoad() {
  moff();
  Paint->Load();
  Paint->RefreshScreen();  // on the canvas the load left in Paint
  mon();
}

void RunNew() {
  moff();
  New();
  mon();  // the new canvas has drawn the screen
}

// The pointer actions, each tested on its own with the same mx and my.
void PointerActions(std::int16_t& exit_condition) {
  const int shown_x = PaintClass::CellSize * std::min<int>(Paint->x, 40);
  const int shown_y = PaintClass::CellSize * std::min<int>(Paint->y, 40);
  if (mx >= 0 && mx < shown_x && my >= 0 && my < shown_y) PaintCellUnderPointer();
  if (mx >= 255 && mx <= 318 && my >= 135 && my <= 198) {
    const int xcolor = (mx - 255) / 4;
    const int ycolor = (my - 135) / 4;
    PaintClass::CurrentColor = static_cast<std::int16_t>(xcolor * 16 + ycolor);
  }
  if (mx >= 160 && mx < 200 && OnKeyLine()) ChangeFileType();
  if (mx >= 0 && mx < 40 && OnKeyLine()) exit_condition = 1;
  if (mx >= 40 && mx < 80 && OnKeyLine()) RunSave();
  if (mx >= 80 && mx < 120 && OnKeyLine()) RunLoad();
  if (mx >= 120 && mx < 160 && OnKeyLine()) RunNew();
  if (mx >= 256 && mx <= 318 && my >= 72 && my <= 134) {
    pc::delay(200);
    PickDefinedColor();
  }
}

void KeyAction(std::uint8_t key, std::int16_t& exit_condition) {
  switch (key) {
    case 'e':
      exit_condition = 1;
      break;
    case 9:
      ChangeFileType();
      break;
    case 'l':
      RunLoad();
      break;
    case 'n':
      RunNew();
      break;
    case 's':
      RunSave();
      break;
    default:
      break;  // cursor and function keys (code 0) and Esc fall here
  }
}

}  // namespace

void clear_keyboard_buffer() {
  pc::disable();
  pc::pokeb(pc::kKeyTail, pc::peekb(pc::kKeyHead));
  pc::enable();
}

int main() {
  vga256();
  wgetpalette(PaintClass::Palette);
  minit();
  mon();
  const std::int16_t N = 20;
  Paint = new PaintClass(N, N);
  if (Paint == nullptr) CanvasMemoryFailure(N, N);
  clear_keyboard_buffer();
  Paint->RefreshScreen();

  std::int16_t exit_condition = 0;
  while (exit_condition == 0) {
    if (pc::inportb(0x60) == 1) exit_condition = 1;
    mread();
    if (but == 1) PointerActions(exit_condition);
    if (pc::bioskey(1) != 0) {
      const auto key = ToLower(static_cast<std::uint8_t>(pc::bioskey(0) & 0xFF));
      KeyAction(key, exit_condition);
    }
  }
  moff();
  pc::textmode(3);
  return 0;
}

}  // namespace editor
