#include "picture_files/pic_cell_scan.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PAINT13_WIDE_CELL_SCAN 1
#include <immintrin.h>
#endif

namespace picture_files {

#if defined(PAINT13_WIDE_CELL_SCAN)

namespace {

constexpr std::size_t kBlock = 64;

// Ten and a hundred times each digit, modulo 256: tables of 16 bytes
// looked up by the digit.
constexpr std::uint8_t kTimes10[16] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
constexpr std::uint8_t kTimes100[16] = {0, 100, 200, 44, 144, 244, 88, 188, 32, 132};

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

[[gnu::target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt")]] CellScan Scan(const std::uint8_t* text,
                                                                          std::size_t size,
                                                                          std::uint8_t* cells,
                                                                          std::size_t count) {
  CellScan scan;
  if (size <= kBlock || IsDigit(text[0])) return scan;
  const __m512i zero_char = _mm512_set1_epi8('0');
  const __m512i blank = _mm512_set1_epi8(' ');
  const __m512i tab = _mm512_set1_epi8('\t');
  const __m512i ten = _mm512_set1_epi8(10);
  const __m512i five = _mm512_set1_epi8(5);
  // The tables in each 16-byte lane, where a byte shuffle looks them up.
  // (Broadcast under a full mask: GCC 12 takes the unmasked form's
  // undefined vector for an uninitialised one at -O2 and warns.)
  constexpr __mmask16 kAllLanes = 0xFFFF;
  const __m512i times10 = _mm512_maskz_broadcast_i32x4(
      kAllLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTimes10)));
  const __m512i times100 = _mm512_maskz_broadcast_i32x4(
      kAllLanes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTimes100)));
  // Bit k: byte k of the block before is a digit; none before the start,
  // since text[0] is no digit and a number can reach no further back.
  std::uint64_t before = 0;
  std::size_t at = 0;
  std::size_t taken = 0;
  while (size - at > kBlock) {
    const std::uint8_t* p = text + at;
    const __m512i bytes = _mm512_loadu_si512(p);
    const std::uint64_t digit = _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, zero_char), ten);
    const std::uint64_t space = _mm512_cmpeq_epi8_mask(bytes, blank) |
                                _mm512_cmplt_epu8_mask(_mm512_sub_epi8(bytes, tab), five);
    // Bit k: byte k - j is a digit.
    const std::uint64_t digit1 = digit << 1 | before >> 63;
    const std::uint64_t digit2 = digit << 2 | before >> 62;
    const std::uint64_t digit3 = digit << 3 | before >> 61;
    // Any other byte, or a number of four digits or more: read the general way.
    if (~(digit | space) != 0 || (digit & digit1 & digit2 & digit3) != 0) break;
    const bool goes_on = IsDigit(p[kBlock]);
    const std::uint64_t ends = digit & ~(digit >> 1 | (goes_on ? std::uint64_t{1} << 63 : 0));
    const unsigned found = static_cast<unsigned>(_mm_popcnt_u64(ends));
    if (found > count - taken) break;
    // At each byte, the value of the number that would end there: its
    // digit, ten times the one before, a hundred times the one before that.
    const __m512i units = _mm512_maskz_sub_epi8(digit, bytes, zero_char);
    const __m512i tens = _mm512_maskz_sub_epi8(digit1, _mm512_loadu_si512(p - 1), zero_char);
    const __m512i hundreds =
        _mm512_maskz_sub_epi8(digit1 & digit2, _mm512_loadu_si512(p - 2), zero_char);
    const __m512i value =
        _mm512_add_epi8(units, _mm512_add_epi8(_mm512_shuffle_epi8(times10, tens),
                                               _mm512_shuffle_epi8(times100, hundreds)));
    _mm512_mask_storeu_epi8(cells + taken, _bzhi_u64(~std::uint64_t{0}, found),
                            _mm512_maskz_compress_epi8(ends, value));
    taken += found;
    if (ends != 0) scan.consumed = at + kBlock - static_cast<std::size_t>(__builtin_clzll(ends));
    before = digit;
    at += kBlock;
  }
  scan.cells = taken;
  return scan;
}

bool Supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
}

bool allowed = true;

}  // namespace

bool HaveWideCellScan() {
  static const bool have = Supported();
  return have && allowed;
}

void AllowWideCellScan(bool allow) { allowed = allow; }

CellScan WideCellScan(const std::uint8_t* text, std::size_t size, std::uint8_t* cells,
                      std::size_t count) {
  if (!HaveWideCellScan()) return {};
  return Scan(text, size, cells, count);
}

#else

bool HaveWideCellScan() { return false; }

void AllowWideCellScan(bool) {}

CellScan WideCellScan(const std::uint8_t*, std::size_t, std::uint8_t*, std::size_t) { return {}; }

#endif

}  // namespace picture_files
