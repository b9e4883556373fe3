/*
 * Picks a decoder by a file's first bytes and turns what it decodes into canvas cells.
 * DecodePicture asks SniffPicture for the format, hands the editor's own formats to
 * DecodeEditorPicture, and otherwise runs the function that DecoderOf returns. That function sees
 * only the RgbaRows interface: it announces the size to a RuleRows, then delivers RGBA rows, which
 * the colour rule maps into the cells. An empty string from Size or from a decoder means success;
 * other text is the reason for a refusal.
 */
#include "picture_files/foreign_picture.h"

#include <cstring>

#include "picture_files/rgba_rows.h"

namespace picture_files {

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* mark, std::size_t at = 0) {
  const std::size_t length = std::strlen(mark);
  return size >= at + length && std::memcmp(data + at, mark, length) == 0;
}

bool IsNetpbm(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || data[0] != 'P' || data[1] < '1' || data[1] > '7') return false;
  const int c = data[2];
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The rows of a picture with colours of its own, through the colour rule.
class RuleRows final : public RgbaRows {
 public:
  RuleRows(CanvasPicture& picture, ColourRule& rule, const CanvasLimits& limits)
      : picture_(picture), rule_(rule), limits_(limits) {}

  std::string Size(std::uint32_t width, std::uint32_t height) override {
    std::string why = SizeRefusal(width, height, limits_);
    if (!why.empty()) return why;
    picture_.width = width;
    picture_.height = height;
    // Cells start at 0, and a row the decoder never delivers keeps that value.
    picture_.cells.assign(std::size_t{width} * height, 0);
    rule_.Begin(width);
    return {};
  }

  void Row(std::uint32_t y, const std::uint8_t* rgba) override {
    // Cells lie row after row: in a picture 320 wide, row 2 begins at cell 640. A row at or past
    // the height would land beyond the cells, so it is dropped.
    if (y < picture_.height)
      rule_.MapRow(rgba, picture_.cells.data() + std::size_t{y} * picture_.width);
  }

 private:
  CanvasPicture& picture_;
  ColourRule& rule_;
  const CanvasLimits& limits_;
};

using Decoder = std::string (*)(const std::uint8_t*, std::size_t, RgbaRows&);

Decoder DecoderOf(PictureFormat format) {
  switch (format) {
    case PictureFormat::kPng:
      return DecodePng;
    case PictureFormat::kGif:
      return DecodeGif;
    case PictureFormat::kJpeg:
      return DecodeJpeg;
    case PictureFormat::kWebp:
      return DecodeWebp;
    case PictureFormat::kTga:
      return DecodeTga;
    case PictureFormat::kNetpbm:
      return DecodeNetpbm;
    case PictureFormat::kOtherBmp:
      return DecodeOtherBmp;
    // Of these three only kUnknown gets here from DecodePicture, which sends the other two to the
    // editor's decoder first; the null becomes a refusal.
    case PictureFormat::kUnknown:
    case PictureFormat::kPic:
    case PictureFormat::kEditorBmp:
      break;
  }
  return nullptr;
}

}  // namespace

PictureFormat SniffPicture(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) return PictureFormat::kPng;
  if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) {
    return PictureFormat::kGif;
  }
  if (StartsWith(data, size, "\xff\xd8\xff")) return PictureFormat::kJpeg;
  // Bytes 4 to 7 hold the RIFF length, which differs from file to file, so the second mark is
  // looked for at 8.
  if (StartsWith(data, size, "RIFF") && StartsWith(data, size, "WEBP", 8)) {
    return PictureFormat::kWebp;
  }
  if (StartsWith(data, size, "BM")) {
    return IsEditorBmp(data, size) ? PictureFormat::kEditorBmp : PictureFormat::kOtherBmp;
  }
  if (IsNetpbm(data, size)) return PictureFormat::kNetpbm;
  if (IsPic(data, size)) return PictureFormat::kPic;
  if (LooksLikeTga(data, size)) return PictureFormat::kTga;
  return PictureFormat::kUnknown;
}

CanvasPicture DecodePicture(const std::uint8_t* data, std::size_t size, ColourRule& rule,
                            const CanvasLimits& limits) {
  const PictureFormat format = SniffPicture(data, size);
  if (EditorReads(format)) return DecodeEditorPicture(data, size, limits);
  const Decoder decoder = DecoderOf(format);
  if (decoder == nullptr) {
    CanvasPicture refused;
    refused.format = format;
    refused.refusal = size == 0 ? "the file is empty"
                                : "it is no picture that paint13 reads (PIC, BMP, PNG, GIF, "
                                  "JPEG, WebP, TGA, PBM, PGM, PPM or PAM)";
    return refused;
  }
  CanvasPicture picture;
  picture.format = format;
  RuleRows rows(picture, rule, limits);
  std::string why = decoder(data, size, rows);
  // A decoder can fail after Size has set up the cells, as with a GIF cut off inside its image.
  // Starting afresh drops them, and the format must then be set again.
  if (!why.empty()) {
    picture = CanvasPicture{};
    picture.format = format;
    picture.refusal = std::move(why);
  }
  return picture;
}

}  // namespace picture_files
