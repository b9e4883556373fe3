#include "picture_files/pic_number.h"

namespace picture_files {

namespace {

bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

PicNumber ReadPicNumber(ByteStream& text) {
  PicNumber number;
  int c = text.Peek();
  while (IsSpace(c)) {
    text.Advance();
    c = text.Peek();
  }
  bool negative = false;
  if (c == '+' || c == '-') {
    // A sign is taken only when a digit follows it; the stream is read one
    // byte ahead at most, so look past the sign without moving.
    const int sign = c;
    text.Advance();
    if (!IsDigit(text.Peek())) {
      text.Unread(sign);
      return number;
    }
    negative = sign == '-';
    c = text.Peek();
  }
  if (!IsDigit(c)) return number;
  std::uint32_t low = 0;     // the value modulo 65536
  std::uint32_t capped = 0;  // the value, held at 32768 once it is larger
  while (IsDigit(c)) {
    const std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
    low = (low * 10 + digit) & 0xFFFF;
    capped = capped * 10 + digit;
    if (capped > 32768) capped = 32768;
    text.Advance();
    c = text.Peek();
  }
  number.read = true;
  number.bits = static_cast<std::uint16_t>(negative ? (0x10000 - low) & 0xFFFF : low);
  number.above_32767 = capped > 32767;
  return number;
}

std::int16_t PicSize(const PicNumber& number) {
  if (!number.read) return 0;
  if (number.above_32767) return -1;
  return static_cast<std::int16_t>(number.bits);
}

}  // namespace picture_files
