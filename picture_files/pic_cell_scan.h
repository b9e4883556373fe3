// The cells of a PIC file read 64 bytes of text at a time, where the
// processor can (x86-64 with AVX-512 byte instructions): runs of one to
// three digits with only white space between them, each cell the low 8
// bits of its number, exactly as picture_files/pic_number.h reads them.
// Anything else (a longer number, a sign, any other byte, the end of the
// text in sight) stops the scan before the 64 bytes where it is, and the
// caller reads on from there the general way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

struct CellScan {
  std::size_t consumed = 0;  // bytes moved past: up to just after the last number taken
  std::size_t cells = 0;     // numbers taken, in `cells`
};

// True when WideCellScan takes anything: the processor has the
// instructions and they are allowed.
bool HaveWideCellScan();

// Allows the wide scan (the start) or keeps it from taking anything, so
// that a test can read the same text the general way too.
void AllowWideCellScan(bool allowed);

// Reads numbers from the `size` bytes at `text` into `cells` (room for
// `count`), 64 bytes at a time, while a whole block and the byte after it
// are there; the two bytes before `text` must be readable too. Takes
// nothing when text[0] is a digit (a number may have begun before it), or
// when the processor lacks the instructions.
CellScan WideCellScan(const std::uint8_t* text, std::size_t size, std::uint8_t* cells,
                      std::size_t count);

}  // namespace picture_files
