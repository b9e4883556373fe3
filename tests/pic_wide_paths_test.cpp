// The wide ways of the PIC codecs (many cells at a time, where the
// processor has the instructions) and the ways without them, against the
// plain rule written here: a row's text for every colour index at every
// place of a step, and files in the writer's layout with something else
// put in at each place around the wide scan's blocks, the ends of the
// decoder's reads and the end of the file, which the wide scan must leave
// to the general one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture_files/byte_source.h"
#include "picture_files/pic_cell_scan.h"
#include "picture_files/pic_decoder.h"
#include "picture_files/pic_row_text.h"
#include "support/guarded_columns.h"

namespace {

namespace pf = picture_files;

// Runs `body` with the wide ways allowed and again without them.
template <class Body>
void BothWays(const Body& body) {
  for (const bool wide : {true, false}) {
    pf::AllowWideCellScan(wide);
    pf::AllowWideRowText(wide);
    body(wide ? "wide" : "general");
  }
  pf::AllowWideCellScan(true);
  pf::AllowWideRowText(true);
}

// --- A row's text ----------------------------------------------------------------

std::string PlainText(const std::vector<std::uint8_t>& cells) {
  std::string text;
  for (const std::uint8_t cell : cells) text += std::to_string(cell) + "  ";
  return text;
}

TEST(PicRowText, EveryLengthAndEveryValueAtEveryPlaceIsThePlainText) {
  std::vector<std::vector<std::uint8_t>> rows;
  // Short rows, on either side of a step of twelve cells and of two.
  for (int count = 0; count <= 40; ++count) {
    std::vector<std::uint8_t> row;
    for (int k = 0; k < count; ++k) row.push_back(static_cast<std::uint8_t>(k * 37 + count * 11));
    rows.push_back(row);
  }
  // Every value at each of the twelve places of a step: cell k is value
  // (k % 12) * 21 + k / 12, modulo 256.
  std::vector<std::uint8_t> all;
  for (int k = 0; k < 256 * 12 + 7; ++k) {
    all.push_back(static_cast<std::uint8_t>(k % 12 * 21 + k / 12));
  }
  rows.push_back(all);
  BothWays([&rows](const char* way) {
    for (const std::vector<std::uint8_t>& row : rows) {
      const std::string plain = PlainText(row);
      std::vector<std::uint8_t> out(plain.size() + pf::kCellsTextSlack, 0xEE);
      const std::uint8_t* end =
          pf::PutCellsText(out.data(), row.data(), static_cast<int>(row.size()));
      ASSERT_EQ(static_cast<std::size_t>(end - out.data()), plain.size())
          << way << ", " << row.size() << " cells";
      EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(plain.size())),
                plain)
          << way << ", " << row.size() << " cells";
    }
  });
}

// --- The decoder, left at each place ------------------------------------------------

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers of `text` by the plain rule, a character at a time, up to
// the first place where none can be read: white space skipped, a sign
// taken only before a digit, the digits' value modulo 65536, a minus sign
// giving its two's complement.
std::vector<std::uint16_t> PlainNumbers(const std::string& text) {
  std::vector<std::uint16_t> numbers;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    bool negative = false;
    if (at + 1 < text.size() && (text[at] == '+' || text[at] == '-') && IsDigit(text[at + 1])) {
      negative = text[at] == '-';
      ++at;
    }
    if (at == text.size() || !IsDigit(text[at])) return numbers;
    std::uint32_t value = 0;
    while (at < text.size() && IsDigit(text[at])) {
      value = (value * 10 + static_cast<std::uint32_t>(text[at] - '0')) % 65536;
      ++at;
    }
    numbers.push_back(static_cast<std::uint16_t>(negative ? (65536 - value) % 65536 : value));
  }
}

constexpr int kWidth = 60;
constexpr int kHeight = 62;  // 3,720 cells: a little more than 16 KiB of text

// The writer's layout of kWidth x kHeight cells of the test pattern.
std::string WriterText() {
  std::string text = std::to_string(kWidth) + "\r\n" + std::to_string(kHeight) + "\r\n";
  for (int cy = 0; cy < kHeight; ++cy) {
    for (int cx = 0; cx < kWidth; ++cx)
      text += std::to_string(test_support::Pattern(cx, cy)) + "  ";
    text += "\r\n";
  }
  return text;
}

struct Inserted {
  const char* name;
  std::string text;
};

// What goes into the writer's text: bytes that stop the numbers, numbers
// the wide scan leaves alone (four digits and more, signs, beyond 16
// bits) and white space and digits of other kinds, each of which may also
// join or split the numbers around it.
const Inserted kInserted[] = {
    {"Letter", "x"},
    {"FourDigits", "  1234  "},
    {"DigitsJoiningANumber", "4321"},
    {"Beyond16Bits", "  65536  "},
    {"MinusAlone", "-"},
    {"Negative", "  -7  "},
    {"Plus", "+"},
    {"Tab", "\t"},
    {"OtherWhiteSpace", "\v\f"},
    {"OneBlank", " "},
    {"ByteAbove127", "\x80"},
    {"NulByte", std::string(1, '\0')},
    {"LeadingZeros", "  007  "},
    {"OneDigit", "9"},
};

TEST(PicWideScan, TextLeftAtEachPlaceIsReadByThePlainRule) {
  const std::string plain = WriterText();
  const std::size_t first_cell = plain.find("\r\n", plain.find("\r\n") + 2) + 2;
  std::vector<std::size_t> places;
  // Every place of the first blocks of 64 bytes, and around the end of
  // the first read (16 KiB) and the end of the file.
  for (std::size_t at = first_cell - 1; at <= first_cell + 140; ++at) places.push_back(at);
  for (std::size_t at = 16384 - 40; at <= 16384 + 40; ++at) places.push_back(at);
  for (std::size_t at = plain.size() - 70; at <= plain.size(); ++at) places.push_back(at);
  ASSERT_GT(plain.size(), 16384u + 40);
  for (const Inserted& inserted : kInserted) {
    for (const std::size_t at : places) {
      const std::string text = plain.substr(0, at) + inserted.text + plain.substr(at);
      const std::vector<std::uint16_t> numbers = PlainNumbers(text);
      ASSERT_GE(numbers.size(), 2u);
      ASSERT_EQ(numbers[0], kWidth);
      ASSERT_EQ(numbers[1], kHeight);
      BothWays([&](const char* way) {
        pf::MemoryBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        pf::PicDecoder pic(bytes);
        ASSERT_FALSE(pic.ReadHeader());
        test_support::GuardedColumns columns(kWidth, kHeight, 15);
        pic.ReadCells(columns.get());
        for (int k = 0; k < kWidth * kHeight; ++k) {
          const std::size_t n = 2 + static_cast<std::size_t>(k);
          const int want = n < numbers.size() ? numbers[n] & 0xFF : 15;
          ASSERT_EQ(columns.at(k % kWidth, k / kWidth), want)
              << inserted.name << " at " << at << ", " << way << ": cell " << k;
        }
        EXPECT_TRUE(columns.guards_intact());
      });
    }
  }
}

}  // namespace
