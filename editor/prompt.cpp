// The prompt box, the numeric and text line editors, and ErrorMsg.
//
// The box is drawn over the editor screen and left there; whoever opened it
// has the screen redrawn afterwards. The editors read only the BIOS
// keyboard and wait for Enter.
#include "editor/prompt.h"

#include <cstdlib>
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "platform/keyboard.h"

namespace {

constexpr int kMaxText = 255;              // characters in a 256-byte buffer
constexpr std::int32_t kMaxValue = 32767;  // the largest typed size

void DrawBox(const std::uint8_t* Title) {
  wsetcolor(15);
  wrectangle(59, 49, 259, 149);
  wsetcolor(4);
  wbar(60, 50, 258, 148);
  wsetcolor(15);
  wouttextxy(159 - wgettextwidth(Title) / 2, 65, Title);
}

std::uint8_t ReadKey() {
  while (pc::bioskey(1) == 0) {
  }
  return static_cast<std::uint8_t>(pc::bioskey(0) & 0xFF);
}

void RedrawField(const std::uint8_t* text, int XCenter, int YCenter, int Length, int Width) {
  wsetcolor(4);
  wbar(static_cast<std::int16_t>(XCenter - Length / 2 + 1),
       static_cast<std::int16_t>(YCenter - Width / 2 + 1),
       static_cast<std::int16_t>(XCenter + Length / 2 - 1),
       static_cast<std::int16_t>(YCenter + Width / 2 - 1));
  wsetcolor(15);
  wouttextxy(XCenter - wgettextwidth(text) / 2, YCenter - wgettextheight(text) / 2, text);
}

}  // namespace

void Input(const std::uint8_t* Title, std::int16_t* Result) {
  DrawBox(Title);
  Edit(Result, 159, 99, 200, 33);
}

void Input(const std::uint8_t* Title, std::uint8_t* Result) {
  DrawBox(Title);
  Edit(Result, 159, 99, 200, 33);
}

void Edit(std::int16_t* Result, int XCenter, int YCenter, int Length, int Width) {
  std::uint8_t String[256] = {};
  int CursorPosition = 0;
  std::int32_t value = 0;  // the value of the digits typed so far
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key >= '0' && key <= '9') {
      const std::int32_t next = value * 10 + (key - '0');
      // The result is a 16-bit number: a digit that would take it past
      // 32767 is not taken, so the size shown is the size used.
      if (next > kMaxValue || CursorPosition >= kMaxText) continue;
      value = next;
      String[CursorPosition] = key;
      String[CursorPosition + 1] = 0;
      ++CursorPosition;
      RedrawField(String, XCenter, YCenter, Length, Width);
    } else if (key == 8) {
      if (CursorPosition == 0) continue;
      String[CursorPosition - 1] = 0;
      --CursorPosition;
      value = std::atoi(reinterpret_cast<const char*>(String));
      RedrawField(String, XCenter, YCenter, Length, Width);
    } else if (key == 13) {
      *Result = static_cast<std::int16_t>(std::atoi(reinterpret_cast<const char*>(String)));
      return;
    }
  }
}

void Edit(std::uint8_t* ResultString, int XCenter, int YCenter, int Length, int Width) {
  int CursorPosition = 0;
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == 13) return;
    if (key == 8) {
      if (CursorPosition == 0) continue;
      ResultString[CursorPosition - 1] = 0;
      --CursorPosition;
      RedrawField(ResultString, XCenter, YCenter, Length, Width);
      continue;
    }
    // Cursor and function keys carry no character; a full buffer takes no more.
    if (key == 0 || CursorPosition >= kMaxText) continue;
    ResultString[CursorPosition] = key;
    ResultString[CursorPosition + 1] = 0;
    ++CursorPosition;
    RedrawField(ResultString, XCenter, YCenter, Length, Width);
  }
}

void ErrorMsg(const std::uint8_t* msg) {
  // Drawn in the current colour, which the prompt before it left at 15.
  wouttextxy(159 - wgettextwidth(msg) / 2, 132, msg);
  while (pc::kbhit() == 0) {
  }
  Paint->RefreshScreen();
  mon();
}
