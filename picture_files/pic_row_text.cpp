#include "picture_files/pic_row_text.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PAINT13_WIDE_ROW_TEXT 1
#include <immintrin.h>
#endif

namespace picture_files {

namespace {

constexpr std::size_t kCellText = 5;  // the longest: "255  "

// The text of each colour index with its two blanks, in the low bytes of
// a little-endian word, and its length in the top byte.
constexpr std::array<std::uint64_t, 256> kCellWords = [] {
  std::array<std::uint64_t, 256> words{};
  for (unsigned v = 0; v < 256; ++v) {
    char text[kCellText] = {};
    unsigned n = 0;
    if (v >= 100) text[n++] = static_cast<char>('0' + v / 100);
    if (v >= 10) text[n++] = static_cast<char>('0' + v / 10 % 10);
    text[n++] = static_cast<char>('0' + v % 10);
    text[n++] = ' ';
    text[n++] = ' ';
    std::uint64_t word = std::uint64_t{n} << 56;
    for (unsigned k = 0; k < n; ++k)
      word |= std::uint64_t{static_cast<std::uint8_t>(text[k])} << (8 * k);
    words[v] = word;
  }
  return words;
}();

std::uint8_t* PutCellsOneByOne(std::uint8_t* out, const std::uint8_t* cells, int count) {
  for (int cx = 0; cx < count; ++cx) {
    const std::uint64_t word = kCellWords[cells[cx]];
    std::memcpy(out, &word, sizeof word);
    out += word >> 56;
  }
  return out;
}

#if defined(PAINT13_WIDE_ROW_TEXT)

// Twelve cells a step: each spread over five bytes (hundreds, tens,
// units, blank, blank), the digits put in, and the leading zeros of each
// number squeezed out.
constexpr int kStep = 12;

// Bit j for each byte j of the five-byte places of kStep cells whose
// place within its cell is `at` (0 hundreds, 1 tens, 2 units, 3 and 4 the
// blanks).
constexpr std::uint64_t Places(unsigned at) {
  std::uint64_t bits = 0;
  for (unsigned j = 0; j < kCellText * kStep; ++j) {
    if (j % kCellText == at) bits |= std::uint64_t{1} << j;
  }
  return bits;
}

// The tens digit and the units digit of 0 to 99, in 128-entry tables.
struct DigitTables {
  std::uint8_t tens[128];
  std::uint8_t units[128];
};
constexpr DigitTables kDigits = [] {
  DigitTables t{};
  for (unsigned w = 0; w < 128; ++w) {
    t.tens[w] = static_cast<std::uint8_t>('0' + w / 10 % 10);
    t.units[w] = static_cast<std::uint8_t>('0' + w % 10);
  }
  return t;
}();

// Byte j of the spread takes cell j / 5.
constexpr std::array<std::uint8_t, 64> kSpread = [] {
  std::array<std::uint8_t, 64> spread{};
  for (unsigned j = 0; j < 64; ++j) {
    spread[j] = static_cast<std::uint8_t>(j < kCellText * kStep ? j / kCellText : 0);
  }
  return spread;
}();

[[gnu::target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")]] std::uint8_t* PutCellsWide(
    std::uint8_t* out, const std::uint8_t* cells, int count) {
  constexpr std::uint64_t kHundreds = Places(0);
  constexpr std::uint64_t kTens = Places(1);
  constexpr std::uint64_t kUnits = Places(2);
  constexpr std::uint64_t kBlanks = Places(3) | Places(4);
  const __m512i spread = _mm512_loadu_si512(kSpread.data());
  const __m512i tens_low = _mm512_loadu_si512(kDigits.tens);
  const __m512i tens_high = _mm512_loadu_si512(kDigits.tens + 64);
  const __m512i units_low = _mm512_loadu_si512(kDigits.units);
  const __m512i units_high = _mm512_loadu_si512(kDigits.units + 64);
  const __m512i hundred = _mm512_set1_epi8(100);
  const __m512i two_hundred = _mm512_set1_epi8(static_cast<char>(200));
  const __m512i ten = _mm512_set1_epi8(10);
  const __m512i one = _mm512_set1_epi8(1);
  const __m512i zero_char = _mm512_set1_epi8('0');
  const __m512i blank = _mm512_set1_epi8(' ');
  for (int cx = 0; cx < count; cx += kStep) {
    const int n = count - cx < kStep ? count - cx : kStep;
    // (Under a full mask: GCC 12 takes the unmasked form's undefined
    // vector for an uninitialised one at -O2 and warns.)
    const __m512i values = _mm512_maskz_permutexvar_epi8(
        ~std::uint64_t{0}, spread,
        _mm512_maskz_loadu_epi8((std::uint64_t{1} << n) - 1, cells + cx));
    const std::uint64_t from100 = _mm512_cmpge_epu8_mask(values, hundred);
    const std::uint64_t from200 = _mm512_cmpge_epu8_mask(values, two_hundred);
    const std::uint64_t from10 = _mm512_cmpge_epu8_mask(values, ten);
    // The value less its hundreds, 0 to 99, and the hundreds digit.
    __m512i below100 = _mm512_mask_sub_epi8(values, from100, values, hundred);
    below100 = _mm512_mask_sub_epi8(below100, from200, below100, hundred);
    __m512i hundreds = _mm512_mask_add_epi8(zero_char, from100, zero_char, one);
    hundreds = _mm512_mask_add_epi8(hundreds, from200, hundreds, one);
    __m512i text = blank;
    text = _mm512_mask_mov_epi8(text, kUnits,
                                _mm512_permutex2var_epi8(units_low, below100, units_high));
    text =
        _mm512_mask_mov_epi8(text, kTens, _mm512_permutex2var_epi8(tens_low, below100, tens_high));
    text = _mm512_mask_mov_epi8(text, kHundreds, hundreds);
    const std::uint64_t keep = ((from100 & kHundreds) | (from10 & kTens) | kUnits | kBlanks) &
                               ((std::uint64_t{1} << (kCellText * static_cast<unsigned>(n))) - 1);
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, text));
    out += _mm_popcnt_u64(keep);
  }
  return out;
}

bool HaveWideRowText() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
           __builtin_cpu_supports("popcnt");
  }();
  return have;
}

#endif

bool allowed = true;

}  // namespace

std::uint8_t* PutCellsText(std::uint8_t* out, const std::uint8_t* cells, int count) {
#if defined(PAINT13_WIDE_ROW_TEXT)
  if (allowed && HaveWideRowText()) return PutCellsWide(out, cells, count);
#endif
  return PutCellsOneByOne(out, cells, count);
}

void AllowWideRowText(bool allow) { allowed = allow; }

}  // namespace picture_files
