// The emulated PC's state: display memory, the DAC, the BIOS data area
// with its key buffer, the keyboard port, the mouse driver and the console
// cursor. There is one machine; front ends feed it input events and show
// its frame, and the services in the other headers of this folder read and
// write it on behalf of the graphics library and the editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

inline constexpr std::size_t kDisplayWindow = 65536;  // the A000h segment
inline constexpr std::size_t kScreenWidth = 320;
inline constexpr std::size_t kScreenHeight = 200;
inline constexpr std::size_t kScreenBytes = kScreenWidth * kScreenHeight;

// BIOS data area, linear addresses 400h to 4FFh.
inline constexpr std::uint32_t kBdaBase = 0x400;
inline constexpr std::uint32_t kKeyHead = 0x41A;        // word: offset of the next key
inline constexpr std::uint32_t kKeyTail = 0x41C;        // word: offset of the next free slot
inline constexpr std::uint16_t kKeyBufferStart = 0x1E;  // offsets from segment 40h
inline constexpr std::uint16_t kKeyBufferEnd = 0x3E;    // one past the 16th word

enum class VideoMode : std::uint8_t { Text80 = 0x03, Vga256 = 0x13 };

enum class MouseButton : std::uint8_t { Left = 0, Right = 1, Middle = 2 };

struct Machine {
  // Display memory and video state.
  std::array<std::uint8_t, kDisplayWindow> vram{};
  std::array<std::uint8_t, 768> dac{};  // 6-bit red, green, blue per entry
  VideoMode mode = VideoMode::Text80;
  // A new number whenever display memory may have been written: each time
  // display_memory() hands it out (to be read or written), at each mode
  // set and at each glyph the console draws or scroll it makes. Whatever
  // else writes `vram` bumps it too. While it stays the same, `vram` does:
  // a front end that keeps a copy of the screen need not look again. A
  // reset keeps counting on from the number before it.
  std::uint64_t display_generation = 0;

  // Console cursor, zero-based, on the 40 x 25 grid of mode 13h.
  int cursor_col = 0;
  int cursor_row = 0;
  // What the console wrote in text mode since the mode was last set (the
  // last kTextKept bytes of it, in code page 437): what the monitor shows.
  std::string text_output;

  // BIOS data area and the keyboard controller's data port.
  std::array<std::uint8_t, 256> bda{};
  std::uint8_t port60 = 0;
  bool interrupts_enabled = true;

  // Mouse driver.
  int mouse_x2 = 0;  // horizontal position as the driver reports it, 0-639
  int mouse_y = 0;   // 0-199
  std::uint16_t buttons = 0;
  int pointer_level = -1;  // shown while 0; reset leaves it hidden

  // Bumped whenever an event arrives or changes the input state.
  std::uint64_t input_generation = 0;
  // Reads of the program's inputs since the machine was reset: every kind
  // (counted as each read begins), port 60h and the mouse (counted as each
  // ends), and bioskey(1) and kbhit.
  std::uint64_t input_polls = 0;
  std::uint64_t port60_reads = 0;
  std::uint64_t mouse_reads = 0;
  std::uint64_t key_polls = 0;
  // Key words that have entered the BIOS buffer.
  std::uint64_t keys_entered = 0;
};

// The one machine.
Machine& machine();

// Puts the machine back into its power-on state (for tests and runners).
void reset_machine();

// Reads and writes of the BIOS data area by linear address (400h-4FFh);
// other addresses read 0 and ignore writes.
std::uint8_t peekb(std::uint32_t linear);
void pokeb(std::uint32_t linear, std::uint8_t value);
std::uint16_t peekw(std::uint32_t linear);
void pokew(std::uint32_t linear, std::uint16_t value);

// --- Input, as the devices deliver it at once ------------------------------
//
// A front end that chooses the moments itself (the script runner, at the
// points its script names; tests) calls these directly. The window and the
// page queue their events instead (input_queue.h), and the queue calls
// these when the program may see each event.

// Puts a key word (character code low, scan code high) into the BIOS buffer,
// as the keyboard interrupt does. False when the buffer is full (the key is
// lost, as on the PC).
bool push_key(std::uint16_t key_word);
// Number of keys waiting in the BIOS buffer.
int keys_waiting();
// True when the BIOS buffer has no room for another key (15 wait).
bool key_buffer_full();
// Takes the next key word out of the BIOS buffer, as bioskey(0) does; 0
// when none waits.
std::uint16_t pop_key();
// A make or break code arriving at port 60h. A break code that follows a
// make code the program has not read yet waits until it has, so that a
// quick tap is never lost between two reads; a later make code replaces
// both (input_queue.cpp keeps the one that waits).
void scan_code(std::uint8_t code);

// Pointer position in screen pixels (clamped to the screen), and a button
// going down or up, as the driver then reports them.
void mouse_move(int px, int py);
void mouse_button(MouseButton button, bool down);

// True while the driver shows the pointer.
bool pointer_shown();

}  // namespace pc
