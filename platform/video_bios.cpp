/*
 * Carries out mode sets and palette reads directly on the shared machine state, counting up
 * display_generation whenever display memory is cleared or handed out.
 */
#include "platform/video_bios.h"

#include "platform/machine.h"
#include "platform/vga_palette.h"

namespace pc {

void set_video_mode(std::uint8_t mode) {
  Machine& m = machine();
  ++m.display_generation;
  if (mode == static_cast<std::uint8_t>(VideoMode::Vga256)) {
    m.mode = VideoMode::Vga256;
    m.vram.fill(0);
    m.dac = default_vga_palette();
  } else {
    // Any mode byte other than 13h lands here; display memory and palette keep their contents.
    m.mode = VideoMode::Text80;
  }
  m.cursor_col = 0;
  m.cursor_row = 0;
  m.text_output.clear();  // a mode set clears the screen
}

void read_dac_entry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green,
                    std::uint8_t& blue) {
  const Machine& m = machine();
  red = m.dac[3u * index];
  green = m.dac[3u * index + 1];
  blue = m.dac[3u * index + 2];
}

void read_dac_block(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer) {
  const Machine& m = machine();
  // From entry 250 a count of 10 copies 6 entries, leaving the buffer's last 12 bytes untouched.
  for (unsigned k = 0; k < count && first + k < 256; ++k) {
    for (unsigned c = 0; c < 3; ++c) buffer[3 * k + c] = m.dac[3 * (first + k) + c];
  }
}

std::uint8_t* display_memory() {
  Machine& m = machine();
  ++m.display_generation;
  return m.vram.data();
}

}  // namespace pc
