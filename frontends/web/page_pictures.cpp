// The pictures of the page's file bar, through the same code as the
// window's: a file added to the page is kept as it is when the editor
// reads it itself (a PIC, an 8-bit BMP); any other picture, decoded by the
// browser into rows of red, green, blue and alpha, is mapped by the colour
// rule (picture_files/colour_rule.h) into the BMP the editor writes, with
// the screen's palette, once its size has been judged as the window judges
// it; and any file the editor reads is made into an indexed PNG (the
// screen's palette, as paint13-convert exports it) for the file bar's
// small pictures and its PNG offers (page_png.h).
//
// The page writes its input into one buffer (paint13_picture_buffer) and
// reads each answer from paint13_picture_result, of
// paint13_picture_result_size bytes. A picture to map is started, fed in
// strips of rows and finished in one go, with nothing else between.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/common/frame_picture.h"
#include "frontends/web/page_png.h"
#include "picture_files/canvas_picture.h"
#include "picture_files/colour_rule.h"
#include "picture_files/screen_palette.h"
#include "platform/vga_palette.h"

namespace pf = picture_files;

namespace {

std::vector<std::uint8_t> input;
std::vector<std::uint8_t> result;
std::string reason;  // the last refusal

// The rule keeps what it has found from one picture to the next.
pf::ColourRule& colour_rule() {
  static pf::ColourRule* const rule = [] {
    const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
    return new pf::ColourRule(palette.data(), false);
  }();
  return *rule;
}

// The picture being mapped, and the rows it has so far.
pf::CanvasPicture mapped;
std::uint32_t rows_mapped = 0;

// The PNG of the last file made into one.
pc::web::PngParts png;

// The screen's palette as the PNG exports give it: each DAC level widened
// to 8 bits, 63 as 255.
const std::array<std::uint8_t, 768>& png_palette() {
  static const std::array<std::uint8_t, 768> palette = [] {
    std::array<std::uint8_t, 768> out = pc::default_vga_palette();
    for (std::uint8_t& v : out) v = frontends::dac_to_8bit(v);
    return out;
  }();
  return palette;
}

// The most cells of a picture made into a PNG: a larger one is listed
// without its small picture and its PNG (the memory of a page is scarce).
constexpr std::uint64_t kMostPngCells = std::uint64_t{1} << 24;

// Whether the page's memory can have `bytes` more: a block of that size is
// taken and given back, so that what follows finds it (the memory of the
// WebAssembly grows and never shrinks). Running out inside the program
// would end the editor.
bool memory_for(std::uint64_t bytes) {
  if (bytes > SIZE_MAX) return false;
  void* probe = std::malloc(static_cast<std::size_t>(bytes));
  if (probe == nullptr) return false;
  std::free(probe);
  return true;
}

int answer(std::vector<std::uint8_t> bytes) {
  result = std::move(bytes);
  return static_cast<int>(result.size());
}

}  // namespace

extern "C" {

// A buffer of at least `size` bytes for the page's input.
std::uint8_t* paint13_picture_buffer(int size) {
  input.resize(size > 0 ? static_cast<std::size_t>(size) : 1);
  return input.data();
}

const std::uint8_t* paint13_picture_result() { return result.data(); }
int paint13_picture_result_size() { return static_cast<int>(result.size()); }
// The last refusal's reason, UTF-8 ended by a zero byte.
const char* paint13_picture_reason() { return reason.c_str(); }

// 1 when the first `size` bytes of the buffer are a file that the editor
// reads itself (PIC, 8-bit BMP), which the page keeps as it is.
int paint13_picture_editor_reads(int size) {
  const auto n = static_cast<std::size_t>(size);
  return pf::IsEditorBmp(input.data(), n) || pf::IsPic(input.data(), n) ? 1 : 0;
}

// For a file that the editor reads itself, in the first `size` bytes of
// the buffer: 0 when its header's size is more than a canvas holds (the
// editor would end on it), with the reason; else 1.
int paint13_picture_editor_size(int size) {
  reason = pf::EditorPictureSizeRefusal(input.data(), static_cast<std::size_t>(size));
  return reason.empty() ? 1 : 0;
}

// Starts mapping a picture of width x height pixels; 0 when no canvas can
// hold it, with the reason (paint13_picture_reason).
int paint13_picture_begin(double width, double height) {
  mapped = pf::CanvasPicture{};
  rows_mapped = 0;
  const auto w = width > 0 ? static_cast<std::uint64_t>(width) : 0;
  const auto h = height > 0 ? static_cast<std::uint64_t>(height) : 0;
  reason = pf::SizeRefusal(w, h, pf::CanvasLimits{});
  if (!reason.empty()) return 0;
  // The cells, their copy in the canvas's column order and the BMP.
  if (!memory_for(3 * w * h + (std::uint64_t{1} << 20))) {
    reason = "the page has not enough memory for a picture of " + std::to_string(w) + " x " +
             std::to_string(h) + " pixels";
    return 0;
  }
  mapped.width = static_cast<std::uint32_t>(w);
  mapped.height = static_cast<std::uint32_t>(h);
  mapped.cells.assign(static_cast<std::size_t>(w * h), 0);
  colour_rule().Begin(mapped.width);
  return 1;
}

// The next `count` rows of the picture, red, green, blue and alpha bytes,
// are in the buffer.
void paint13_picture_rows(int count) {
  const std::size_t row_bytes = std::size_t{mapped.width} * 4;
  for (int i = 0; i < count && rows_mapped < mapped.height; ++i, ++rows_mapped) {
    if (input.size() < row_bytes * static_cast<std::size_t>(i + 1)) break;
    colour_rule().MapRow(input.data() + row_bytes * static_cast<std::size_t>(i),
                         mapped.cells.data() + std::size_t{rows_mapped} * mapped.width);
  }
}

// The BMP the editor writes for the picture mapped, as the result; 0 when
// there is no memory for it (the reason says so).
int paint13_picture_finish() {
  const pf::EncodedFile bmp = pf::EditorBmp(mapped);
  mapped = pf::CanvasPicture{};
  if (!bmp.ok()) {
    reason = "there is not enough memory for its copy";
    return answer({});
  }
  return answer(std::vector<std::uint8_t>(bmp.data(), bmp.data() + bmp.size));
}

// Makes the first `size` bytes of the buffer, a file that the editor
// reads, into an indexed PNG: its head as the result and its scanlines
// kept for paint13_picture_png_scanlines. 0 when the editor does not read
// the file, with the reason.
int paint13_picture_png(int size) {
  // The cells, twice while they are decoded, and the scanlines.
  std::int32_t width = 0;
  std::int32_t height = 0;
  const bool sized =
      pf::EditorPictureSize(input.data(), static_cast<std::size_t>(size), width, height);
  const std::uint64_t cells =
      sized && width > 0 && height > 0
          ? static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)
          : 0;
  pf::CanvasLimits limits;
  limits.cells = kMostPngCells;
  if (cells > kMostPngCells || !memory_for(3 * cells + (std::uint64_t{1} << 20))) {
    reason = "the page has not enough memory for it";
    png = {};
    answer({});
    return 0;
  }
  const pf::CanvasPicture picture =
      pf::DecodeEditorPicture(input.data(), static_cast<std::size_t>(size), limits);
  if (!picture.refusal.empty()) {
    reason = picture.refusal;
    png = {};
    answer({});
    return 0;
  }
  frontends::IndexedPng indexed;
  indexed.width = static_cast<int>(picture.width);
  indexed.height = static_cast<int>(picture.height);
  indexed.palette = png_palette().data();
  indexed.row = [&picture](int y, std::uint8_t* out) {
    const std::uint8_t* row = picture.cells.data() + std::size_t{picture.width} * y;
    std::copy(row, row + picture.width, out);
  };
  png = pc::web::png_parts(indexed);
  answer(png.head);
  return 1;
}

// The scanlines of the last PNG made, as the result.
int paint13_picture_png_scanlines() { return answer(std::move(png.scanlines)); }

// The first `size` bytes of the buffer are the zlib stream of a PNG's
// scanlines: its IDAT and IEND as the result.
int paint13_picture_png_tail(int size) {
  return answer(pc::web::png_tail(input.data(), static_cast<std::size_t>(size)));
}

// The first `size` bytes of the buffer are scanlines: their zlib stream of
// stored blocks, for a browser without a deflate of its own.
int paint13_picture_stored_zlib(int size) {
  return answer(pc::web::stored_zlib(input.data(), static_cast<std::size_t>(size)));
}

}  // extern "C"
