// The numbers of a PIC file, read the way "%u" reads them: white space
// (blank, tab, CR, LF, vertical tab, form feed) is skipped, then an
// optional sign and decimal digits are taken; a minus sign gives the
// number's two's complement. When no number can be read the position
// stays at the character that stopped the read (a sign without digits
// included), so every later read stops there too.
#pragma once

#include <cstdint>

#include "picture_files/byte_stream.h"

namespace picture_files {

struct PicNumber {
  std::uint16_t bits = 0;    // the low 16 bits of the value, minus sign applied
  bool read = false;         // false: there was no number
  bool above_32767 = false;  // the digits' value is more than 32767
};

PicNumber ReadPicNumber(ByteStream& text);

// The number as a width or a height: its 16 bits as a signed number, or -1
// for a value above 32767, which no size can have; 0 when none was read.
std::int16_t PicSize(const PicNumber& number);

}  // namespace picture_files
