// A row of cells as the text of a PIC file: each colour index in unsigned
// decimal followed by two blanks. Twelve cells at a time where the
// processor can (x86-64 with AVX-512 byte instructions), else a cell at a
// time through a table; the same bytes either way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture_files {

// The bytes after a row's text that PutCellsText may write over.
inline constexpr std::size_t kCellsTextSlack = 64;

// Writes the text of the `count` cells at `cells` from `out` on and
// returns the end of it.
std::uint8_t* PutCellsText(std::uint8_t* out, const std::uint8_t* cells, int count);

// Allows the twelve-cell way where the processor has it (the start) or
// keeps to the table, so that a test can have the same text both ways.
void AllowWideRowText(bool allowed);

}  // namespace picture_files
