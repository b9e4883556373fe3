// The prompt box over the middle of the editor screen, its two line
// editors (numbers and text) and the one-line message that waits for a key.
#pragma once

#include <cstdint>

// Draws the prompt box with `Title`, then reads a number into `*Result`.
void Input(const std::uint8_t* Title, std::int16_t* Result);
// Draws the prompt box with `Title`, then reads a line of text into
// `Result`, a buffer of 256 bytes.
void Input(const std::uint8_t* Title, std::uint8_t* Result);

// Numeric line editor: digits, Backspace, Enter. At Enter stores the value
// of the digits in `*Result` (0 for none). A digit that would take the
// value past 32767 is ignored.
void Edit(std::int16_t* Result, int XCenter, int YCenter, int Length, int Width);
// Text line editor: any character but NUL, Backspace, Enter. The text is
// left in `ResultString` (256 bytes); it stops growing at 255 characters.
void Edit(std::uint8_t* ResultString, int XCenter, int YCenter, int Length, int Width);

// Shows `msg` in the prompt box still on the screen, waits until a key is
// waiting (and leaves it queued), redraws the editor screen and shows the
// pointer.
void ErrorMsg(const std::uint8_t* msg);

// Character-string forms.
inline void Input(const char* Title, std::int16_t* Result) {
  Input(reinterpret_cast<const std::uint8_t*>(Title), Result);
}
inline void Input(const char* Title, std::uint8_t* Result) {
  Input(reinterpret_cast<const std::uint8_t*>(Title), Result);
}
inline void ErrorMsg(const char* msg) { ErrorMsg(reinterpret_cast<const std::uint8_t*>(msg)); }
