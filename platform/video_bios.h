// The video BIOS calls the program makes, and display memory.
#pragma once

#include <cstdint>

namespace pc {

// Function 00h: sets mode 13h (320 x 200 x 256: display memory cleared,
// default palette loaded, console cursor home) or mode 3 (80 x 25 text).
void set_video_mode(std::uint8_t mode);

// Function 10h, subfunction 15h: one DAC entry, each value 0-63.
void read_dac_entry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

// Function 10h, subfunction 17h: `count` entries from `first` into
// `buffer`, three bytes each (red, green, blue). Entries past 255 are not read.
void read_dac_block(std::uint8_t first, std::uint16_t count, std::uint8_t* buffer);

// The 64 KB display window at A000h. Offsets are 16-bit, so an offset
// computed in 16 bits always lands inside it; the first 64,000 bytes are
// shown.
std::uint8_t* display_memory();

}  // namespace pc
