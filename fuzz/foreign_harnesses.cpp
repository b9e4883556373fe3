// The fuzz target bodies of the pictures with colours of their own: each
// library's decoder on the input's bytes, and every picture through the
// one decoding that the converter and the window use (sniffing, the
// editor's own formats, the colour rule), with no editor behind them.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_harnesses.h"
#include "picture_files/colour_rule.h"
#include "picture_files/foreign_picture.h"
#include "picture_files/rgba_rows.h"
#include "picture_files/screen_palette.h"

namespace fuzz {

namespace {

namespace pf = picture_files;

void Check(bool promise) {
  if (!promise) std::abort();
}

// Holds a decoder to what it promises: the size once, before any row;
// a size refused stops it; then every row once, in order, each read
// whole; a picture read has had all its rows.
class CheckedRows final : public pf::RgbaRows {
 public:
  std::string Size(std::uint32_t width, std::uint32_t height) override {
    Check(!sized_);
    sized_ = true;
    if (width == 0 || height == 0) return "no pixels";
    if (std::uint64_t{width} * height > kMaxCells) return "larger than the harness decodes";
    width_ = width;
    height_ = height;
    accepted_ = true;
    return {};
  }

  void Row(std::uint32_t y, const std::uint8_t* rgba) override {
    Check(accepted_ && y == rows_ && y < height_);
    // Every byte of the row is read, so that the sanitizers see any that
    // the decoder did not give.
    unsigned sum = 0;
    for (std::size_t i = 0; i < std::size_t{width_} * 4; ++i) sum += rgba[i];
    sink_ += sum;
    ++rows_;
  }

  // After the decoder returned `why`.
  void Finished(const std::string& why) const {
    if (why.empty()) Check(accepted_ && rows_ == height_);
    if (!accepted_) Check(!why.empty());
  }

 private:
  bool sized_ = false;
  bool accepted_ = false;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t rows_ = 0;
  unsigned sink_ = 0;
};

int Run(std::string (*decode)(const std::uint8_t*, std::size_t, pf::RgbaRows&),
        const std::uint8_t* data, std::size_t size) {
  CheckedRows rows;
  rows.Finished(decode(data, size, rows));
  return 0;
}

}  // namespace

int PngReader(const std::uint8_t* data, std::size_t size) { return Run(pf::DecodePng, data, size); }
int GifReader(const std::uint8_t* data, std::size_t size) { return Run(pf::DecodeGif, data, size); }
int JpegReader(const std::uint8_t* data, std::size_t size) {
  return Run(pf::DecodeJpeg, data, size);
}
int WebpReader(const std::uint8_t* data, std::size_t size) {
  return Run(pf::DecodeWebp, data, size);
}
int NetpbmReader(const std::uint8_t* data, std::size_t size) {
  return Run(pf::DecodeNetpbm, data, size);
}
int StbReader(const std::uint8_t* data, std::size_t size) {
  // The first byte chooses the reading: even a TGA, odd a BMP.
  if (size == 0) return 0;
  return Run((data[0] & 1) == 0 ? pf::DecodeTga : pf::DecodeOtherBmp, data + 1, size - 1);
}

int AnyPicture(const std::uint8_t* data, std::size_t size) {
  static const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  // Made once: it keeps every colour it has looked up, as the converter's
  // does over many pictures. The first byte chooses dithering.
  static pf::ColourRule plain(palette.data(), false);
  static pf::ColourRule dithered(palette.data(), true);
  if (size == 0) return 0;
  pf::ColourRule& rule = (data[0] & 1) != 0 ? dithered : plain;
  pf::CanvasLimits limits;
  limits.cells = kMaxCells;
  const pf::CanvasPicture picture = pf::DecodePicture(data + 1, size - 1, rule, limits);
  if (!picture.refusal.empty()) return 0;
  Check(picture.width >= 1 && picture.height >= 1 && picture.width <= limits.width &&
        picture.height <= limits.height);
  Check(std::uint64_t{picture.width} * picture.height <= limits.cells);
  Check(picture.cells.size() == std::size_t{picture.width} * picture.height);
  // A picture read was known by its format.
  Check(picture.format != pf::PictureFormat::kUnknown);
  return 0;
}

}  // namespace fuzz
