#include "picture_files/pic_decoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "picture_files/cell_order.h"
#include "picture_files/heap_block.h"
#include "picture_files/pic_cell_scan.h"
#include "picture_files/pic_number.h"

namespace picture_files {

namespace {

// The numbers are scanned in place a block of this many bytes at a time,
// with bit k of two masks telling whether byte k is white space or a
// digit, all the numbers of a block found from the masks at once; a
// number's value is taken from the four bytes that end with its last
// digit, which may reach before the block.
constexpr std::size_t kScan = 64;
// The most digits a number read in place has; longer ones (and signs)
// are read one character at a time.
constexpr unsigned kMostDigits = 4;

struct Masks {
  std::uint64_t space;
  std::uint64_t digit;
};

// The masks of the kScan bytes at `p`: white space as ReadPicNumber skips
// it (blank, and tab to carriage return) and the digits.
Masks Classify(const std::uint8_t* p) {
#if defined(__SSE2__)
  Masks masks{0, 0};
  for (unsigned k = 0; k < kScan; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    // Signed compares: bytes from 0x80 up are negative, neither space nor digit.
    const __m128i blank = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
    const __m128i control = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('\t' - 1)),
                                          _mm_cmplt_epi8(bytes, _mm_set1_epi8('\r' + 1)));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                        _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)));
    masks.space |= static_cast<std::uint64_t>(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(blank, control))))
                   << k;
    masks.digit |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(digit))) << k;
  }
  return masks;
#else
  Masks masks{0, 0};
  for (unsigned k = 0; k < kScan; ++k) {
    const std::uint8_t c = p[k];
    masks.space |= std::uint64_t{c == ' ' || (c >= '\t' && c <= '\r')} << k;
    masks.digit |= std::uint64_t{c >= '0' && c <= '9'} << k;
  }
  return masks;
#endif
}

// The value of the decimal digits from `first` to `last` (one to four of
// them), taken with the bytes before them as one little-endian word of
// four bytes ending at `last`; the bytes before the digits fall out.
unsigned DigitsValue(const std::uint8_t* first, const std::uint8_t* last) {
  static constexpr std::uint32_t kKeep[4] = {0xFF000000u, 0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};
  std::uint32_t word;
  std::memcpy(&word, last - 3, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
  // The digits as 0 to 9, the last one in the top byte.
  word = (word ^ 0x30303030u) & kKeep[last - first];
  // Adjacent digits into pairs (tens and units), then the pairs into one.
  word = (word * 10 + (word >> 8)) & 0x00FF00FFu;
  return (word * 100 + (word >> 16)) & 0xFFFFu;
}

// One block of kScan bytes at `p`, in place: the runs of one to four
// digits with only white space between them, up to the first byte that
// is neither and short of a run that may go on past the block, into
// cells[n] on (n counted on, never past `count`). The block starts where
// a number ended, or at white space. Returns the bytes moved past: to
// just after the last number taken, 0 when none was.
std::size_t ScanBlock(const std::uint8_t* p, std::uint8_t* cells, std::size_t count,
                      std::size_t& n) {
  const Masks masks = Classify(p);
  const std::uint64_t other = ~(masks.space | masks.digit);
  std::uint64_t digits = masks.digit;
  if (other != 0) {
    digits &= (std::uint64_t{1} << __builtin_ctzll(other)) - 1;
  } else if ((digits >> 63) != 0) {
    // The last run touches the end of the block: left for the next.
    const std::uint64_t last_run = ~digits == 0 ? ~0ull : ~0ull << (64 - __builtin_clzll(~digits));
    digits &= ~last_run;
  }
  std::uint64_t starts = digits & ~(digits << 1);
  std::uint64_t ends = digits & ~(digits >> 1);
  std::size_t at = 0;
  const std::uint64_t long_runs =
      digits & (digits >> 1) & (digits >> 2) & (digits >> 3) & (digits >> 4);
  if (long_runs == 0 && count - n >= kScan) {
    // Every run is a number to take: no test for each.
    for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
      const unsigned first = static_cast<unsigned>(__builtin_ctzll(starts));
      const unsigned last = static_cast<unsigned>(__builtin_ctzll(ends));
      cells[n++] = static_cast<std::uint8_t>(DigitsValue(p + first, p + last));
      at = last + 1;
    }
  }
  while (starts != 0) {
    const unsigned first = static_cast<unsigned>(__builtin_ctzll(starts));
    const unsigned last = static_cast<unsigned>(__builtin_ctzll(ends));
    const unsigned length = last - first + 1;
    if (length > kMostDigits) break;
    cells[n++] = static_cast<std::uint8_t>(DigitsValue(p + first, p + last));
    at = last + 1;
    if (n == count) break;
    starts &= starts - 1;
    ends &= ends - 1;
  }
  return at;
}

// The heap's block for the text of `source`: none for one that the small
// buffer holds whole.
HeapBlock TextBlock(const ByteSource& source, std::size_t small, std::size_t large,
                    std::size_t headroom) {
  if (source.size() <= small) return {};
  HeapBlock block(headroom + large);
  if (block.ok()) std::memset(block.data(), 0, headroom);
  return block;
}

}  // namespace

PicDecoder::PicDecoder(ByteSource& source)
    : large_(TextBlock(source, kSmallBuffer, kLargeBuffer, kHeadroom)),
      text_(source, 0, large_.ok() ? large_.data() + kHeadroom : small_ + kHeadroom,
            large_.ok() ? kLargeBuffer : kSmallBuffer, kSmallBuffer) {}

Refusal PicDecoder::ReadHeader() {
  width_ = PicSize(ReadPicNumber(text_));
  height_ = PicSize(ReadPicNumber(text_));
  if (width_ < 1 || height_ < 1) return {kNotPic};
  return {};
}

std::size_t PicDecoder::ReadNumbers(std::uint8_t* cells, std::size_t count) {
  std::size_t n = 0;
  // With the wide scan, the one below takes a block at a time, past what
  // stopped the wide one, and hands back to it.
  const bool wide = HaveWideCellScan();
  while (n < count) {
    if (wide) {
      const CellScan scan = WideCellScan(text_.window(), text_.buffered(), cells + n, count - n);
      n += scan.cells;
      text_.Skip(scan.consumed);
      if (n == count) break;
    }
    // In place, while the buffer holds a block to scan.
    while (n < count && text_.buffered() >= kScan) {
      const std::size_t at = ScanBlock(text_.window(), cells, count, n);
      if (at == 0) break;
      text_.Skip(at);
      if (wide) break;
    }
    if (n == count) break;
    // One number the general way: across the end of the buffer, with a
    // sign or many digits, or none at all.
    const PicNumber number = ReadPicNumber(text_);
    // Once a read fails, every later one fails at the same place.
    if (!number.read) break;
    cells[n++] = static_cast<std::uint8_t>(number.bits);
  }
  return n;
}

void PicDecoder::ReadCellsInPlace(std::uint8_t* const* columns) {
  for (std::int16_t cy = 0; cy < height_; ++cy) {
    for (std::int16_t cx = 0; cx < width_; ++cx) {
      std::uint8_t cell = 0;
      if (ReadNumbers(&cell, 1) == 0) return;
      columns[cx][cy] = cell;
    }
  }
}

void PicDecoder::ReadCells(std::uint8_t* const* columns) {
  const int cols = width_;
  const int band_rows = std::min<int>(kTileRows, height_);
  const std::size_t row_bytes = static_cast<std::size_t>(cols);
  HeapBlock band(static_cast<std::size_t>(band_rows) * row_bytes);
  if (!band.ok()) {
    ReadCellsInPlace(columns);
    return;
  }
  for (int y0 = 0; y0 < height_; y0 += band_rows) {
    const int h = std::min(band_rows, height_ - y0);
    const std::size_t wanted = static_cast<std::size_t>(h) * row_bytes;
    const std::size_t got = ReadNumbers(band.data(), wanted);
    const int whole_rows = static_cast<int>(got / row_bytes);
    RowsToColumns(band.data(), row_bytes, RowOrder::kTopFirst, cols, whole_rows, columns, y0);
    if (got < wanted) {
      // The row where the numbers stopped: its cells up to there.
      const std::uint8_t* row = band.data() + static_cast<std::size_t>(whole_rows) * row_bytes;
      for (std::size_t cx = 0; cx < got % row_bytes; ++cx) columns[cx][y0 + whole_rows] = row[cx];
      return;
    }
  }
}

}  // namespace picture_files
