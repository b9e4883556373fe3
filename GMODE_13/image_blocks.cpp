// Image blocks: capturing a screen rectangle into a block, the block's
// size, and drawing a block back by copy, xor, or, and or inversion.
//
// A block is two size bytes (width, height) followed by its pixels, rows
// from top to bottom. Rows are moved whole, one block move per row, at the
// 16-bit offset left + 320 * y. Nothing is clipped: a rectangle that leaves
// the screen spills into the neighbouring rows, and a row that runs past
// the end of the 64 KB display window carries on at its start, so no
// argument can reach memory outside the window.
#include <cstddef>
#include <cstring>

#include "GMODE_13/GMODE_13.h"
#include "platform/heap.h"
#include "platform/video_bios.h"

namespace {

constexpr std::size_t kWindowBytes = 65536;

// Offset of row y of a rectangle whose left edge is `left`, in 16 bits.
std::uint16_t row_offset(std::int16_t left, std::int16_t y) {
  return static_cast<std::uint16_t>(left + 320 * y);
}

// A 16-bit size as a byte count; a negative size moves nothing.
std::size_t byte_count(std::int16_t size) { return size > 0 ? static_cast<std::size_t>(size) : 0; }

// Copies `bytes` (less than the window) from display memory at `offset`.
void read_row(std::uint16_t offset, std::uint8_t* to, std::size_t bytes) {
  const std::uint8_t* window = pc::display_memory();
  const std::size_t before_end = kWindowBytes - offset;
  if (bytes <= before_end) {
    std::memcpy(to, window + offset, bytes);
  } else {
    std::memcpy(to, window + offset, before_end);
    std::memcpy(to + before_end, window, bytes - before_end);
  }
}

// Copies `bytes` (less than the window) to display memory at `offset`.
void write_row(std::uint16_t offset, const std::uint8_t* from, std::size_t bytes) {
  std::uint8_t* window = pc::display_memory();
  const std::size_t before_end = kWindowBytes - offset;
  if (bytes <= before_end) {
    std::memcpy(window + offset, from, bytes);
  } else {
    std::memcpy(window + offset, from, before_end);
    std::memcpy(window, from + before_end, bytes - before_end);
  }
}

// The pixel loop of ops 1 to 4: to[i] = combine(to[i], from[i]). The
// scratch block never overlaps the caller's block, and the fixed-size
// chunks let the compiler work on many bytes at a time.
template <typename Combine>
void combine_bytes(std::uint8_t* __restrict to, const std::uint8_t* __restrict from,
                   std::size_t bytes, Combine combine) {
  constexpr std::size_t kChunk = 32;
  std::size_t i = 0;
  for (; i + kChunk <= bytes; i += kChunk) {
    for (std::size_t j = 0; j < kChunk; ++j) to[i + j] = combine(to[i + j], from[i + j]);
  }
  for (; i < bytes; ++i) to[i] = combine(to[i], from[i]);
}

// Op 4's pixel loop, in place, in the same chunks.
void invert_bytes(std::uint8_t* bytes, std::size_t count) {
  constexpr std::size_t kChunk = 32;
  std::size_t i = 0;
  for (; i + kChunk <= count; i += kChunk) {
    for (std::size_t j = 0; j < kChunk; ++j)
      bytes[i + j] = static_cast<std::uint8_t>(~bytes[i + j]);
  }
  for (; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

// The far corner of the rectangle that a block covers when put at
// (left, top), in 16 bits.
std::int16_t far_edge(std::int16_t near, std::uint8_t size) {
  return static_cast<std::int16_t>(near + size - 1);
}

}  // namespace

std::int32_t wimagesize(std::int16_t left, std::int16_t top, std::int16_t right,
                        std::int16_t bottom) {
  const auto width = static_cast<std::int16_t>(right - left + 1);
  const auto height = static_cast<std::int16_t>(bottom - top + 1);
  return static_cast<std::int32_t>(width) * static_cast<std::int32_t>(height) + 2;
}

void wgetimage(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
               std::uint8_t* bitmap) {
  const auto width = static_cast<std::int16_t>(right - left + 1);
  const auto height = static_cast<std::int16_t>(bottom - top + 1);
  bitmap[0] = static_cast<std::uint8_t>(width);
  bitmap[1] = static_cast<std::uint8_t>(height);

  const std::size_t row_bytes = byte_count(width);
  std::uint8_t* to = bitmap + 2;
  for (std::int16_t row = 0; row < height; ++row) {
    read_row(row_offset(left, static_cast<std::int16_t>(top + row)), to, row_bytes);
    to += row_bytes;
  }
}

void wputimage(std::int16_t left, std::int16_t top, const std::uint8_t* bitmap, std::int16_t op) {
  const std::uint8_t width = bitmap[0];
  const std::uint8_t height = bitmap[1];

  if (op == 0) {
    const std::uint8_t* from = bitmap + 2;
    for (int row = 0; row < height; ++row) {
      write_row(row_offset(left, static_cast<std::int16_t>(top + row)), from, width);
      from += width;
    }
  } else if (op == 1 || op == 2 || op == 3) {
    const std::int16_t right = far_edge(left, width);
    const std::int16_t bottom = far_edge(top, height);
    const std::int32_t size = wimagesize(left, top, right, bottom);
    auto* screen = static_cast<std::uint8_t*>(pc::heap_alloc(static_cast<std::size_t>(size)));
    if (screen == nullptr) return;
    wgetimage(left, top, right, bottom, screen);
    // Every pixel byte, 2 to size - 1, combined with the block's.
    const auto pixels = static_cast<std::size_t>(size - 2);
    if (op == 1) {
      combine_bytes(screen + 2, bitmap + 2, pixels, [](std::uint8_t s, std::uint8_t b) {
        return static_cast<std::uint8_t>(s ^ b);
      });
    } else if (op == 2) {
      combine_bytes(screen + 2, bitmap + 2, pixels, [](std::uint8_t s, std::uint8_t b) {
        return static_cast<std::uint8_t>(s | b);
      });
    } else {
      combine_bytes(screen + 2, bitmap + 2, pixels, [](std::uint8_t s, std::uint8_t b) {
        return static_cast<std::uint8_t>(s & b);
      });
    }
    wputimage(left, top, screen, 0);
    pc::heap_free(screen);
  } else if (op == 4) {
    const std::int32_t size = wimagesize(left, top, far_edge(left, width), far_edge(top, height));
    auto* not_bitmap = static_cast<std::uint8_t*>(pc::heap_alloc(static_cast<std::size_t>(size)));
    if (not_bitmap == nullptr) return;
    // The width and height as they are, every pixel byte inverted.
    std::memcpy(not_bitmap, bitmap, static_cast<std::size_t>(size));
    invert_bytes(not_bitmap + 2, static_cast<std::size_t>(size - 2));
    wputimage(left, top, not_bitmap, 0);
    pc::heap_free(not_bitmap);
  }
}
