// Every input format the program reads, made here by ImageMagick or
// netpbm from a picture whose pixels the test knows, decoded with
// DecodePicture: each cell is the colour that the rule gives the pixel
// (tests/support/expected_colours.h, worked out from the rule's
// definition). A lossy format's pixels are those ImageMagick decodes
// from the same file. Damaged and oversized files are refused with their
// reason. Skipped, with the reason, when the tools are missing.
#include "picture_files/foreign_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "picture_files/colour_rule.h"
#include "picture_files/screen_palette.h"
#include "support/expected_colours.h"
#include "support/image_magick.h"
#include "support/temp_folder.h"

namespace {

namespace pf = picture_files;
using test_support::expected_index;
using test_support::ImageMagick;

// Several fixtures below depend on this size. 24 columns make exactly the six 4-wide blocks that
// SourcePixel has opacities for, and a 24-bit BMP row of 72 bytes needs no padding.
constexpr int kWidth = 24;
constexpr int kHeight = 16;

struct Rgba {
  int r, g, b, a;
};

// Twelve colours, none of them the screen's, in blocks of 4 x 4; with
// `alpha`, each column of blocks has its own opacity, on both sides of 128.
Rgba SourcePixel(int x, int y, bool alpha) {
  // The blocks are 4 wide and 8 high, six to a band and two bands to the picture, so each of the
  // twelve entries appears exactly once.
  static constexpr Rgba kColours[12] = {
      {200, 30, 40, 255}, {20, 180, 60, 255},   {30, 40, 210, 255},  {250, 250, 250, 255},
      {10, 10, 12, 255},  {128, 128, 128, 255}, {240, 140, 10, 255}, {90, 20, 150, 255},
      {0, 90, 100, 255},  {170, 210, 120, 255}, {60, 60, 30, 255},   {230, 100, 180, 255}};
  // Indexed by x / 4 with no wrap, so x must stay below 24; a larger kWidth needs more entries
  // here. 127 and 128 are the pair that catches a cut placed one step off.
  static constexpr int kAlpha[6] = {0, 90, 127, 128, 200, 255};
  // For example x = 9, y = 10 gives 2 + 6 * 1 = 8, the colour {0, 90, 100}.
  Rgba c = kColours[(x / 4 + 6 * (y / 8)) % 12];
  if (alpha) c.a = kAlpha[x / 4];
  return c;
}

Rgba GreyPixel(int x, int y) {
  // The ramp wraps round at 256: x = 23, y = 0 gives 253, and one row down 258 becomes 2. So both
  // ends of the grey range occur, and neighbouring rows differ.
  const int v = (x * 11 + y * 5) % 256;
  return {v, v, v, 255};
}

Rgba BilevelPixel(int x, int y) {
  // Checks 3 wide and 2 high. A width of 3 does not divide 8, so in the one-bit formats some
  // checks run across a byte boundary (columns 6 to 8, for instance), which shows up a wrong bit
  // order.
  const int v = ((x / 3 + y / 2) % 2) != 0 ? 255 : 0;
  return {v, v, v, 255};
}

enum class Source { kColour, kAlpha, kGrey, kBilevel };

Rgba PixelOf(Source source, int x, int y) {
  switch (source) {
    case Source::kColour:
      return SourcePixel(x, y, false);
    case Source::kAlpha:
      return SourcePixel(x, y, true);
    case Source::kGrey:
      return GreyPixel(x, y);
    case Source::kBilevel:
      return BilevelPixel(x, y);
  }
  // Reached only by a value outside the enumerators; every named source returns from the switch.
  return {};
}

// The source as a PAM with alpha, which every tool here reads.
void WriteSource(const std::string& path, Source source) {
  // Binary mode, so that no pixel byte with the value of a newline is translated on the way out.
  std::ofstream out(path, std::ios::binary);
  out << "P7\nWIDTH " << kWidth << "\nHEIGHT " << kHeight
      << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Rgba c = PixelOf(source, x, y);
      // The order must be that of the RGB_ALPHA tuple declared in the header. Components are 0 to
      // 255, and the cast to char keeps their eight bits.
      for (const int v : {c.r, c.g, c.b, c.a}) out.put(static_cast<char>(v));
    }
  }
}

bool HaveNetpbm() { return std::system("command -v pamtopnm ppmtobmp >/dev/null 2>&1") == 0; }

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  // A file that cannot be opened yields an empty vector, not an error, so callers that depend on
  // the content check for that. The streambuf iterators deliver whitespace bytes too, which
  // formatted reading would skip.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

pf::CanvasPicture Decode(const std::vector<std::uint8_t>& bytes, bool dither = false) {
  // The rule is given a pointer into this array, so the array is declared first and outlives it.
  // Every caller leaves dither off: the expected colour is worked out from one pixel alone,
  // without regard to its neighbours.
  const std::array<ARGBQUAD, 256> palette = pf::ScreenPalette();
  pf::ColourRule rule(palette.data(), dither);
  return pf::DecodePicture(bytes.data(), bytes.size(), rule);
}

// How the file is made from the source (SRC) into OUT; with `tool` kNetpbm
// the command is a netpbm pipe, else ImageMagick's arguments.
enum class Tool { kImageMagick, kNetpbm };

struct FormatCase {
  std::string name;
  Source source;
  Tool tool;
  // A netpbm command names both SRC and OUT. An ImageMagick command never names SRC, because the
  // source is put in front of it, and names OUT only where the output needs a prefix such as PNG8:
  // or BMP3:; otherwise the output path is appended.
  std::string command;  // SRC and OUT replaced
  std::string file;     // OUT's name
  pf::PictureFormat format;
  bool lossy = false;     // expected pixels from ImageMagick's decoding
  bool top_down = false;  // the BMP's rows turned to top-down afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Goes on after the inserted text, so a replacement that itself contains `from` is not
    // replaced again without end. `from` must not be empty, since an empty string is found at
    // every position.
    at += to.size();
  }
  return text;
}

// A bottom-up 24-bit BMP with a 40-byte header turned top-down: its
// height negated and its rows reversed.
void MakeTopDown(std::vector<std::uint8_t>& bmp) {
  // The pixel data's offset, little-endian in bytes 10 to 13: a 14-byte file header and a 40-byte
  // info header with no palette give 54. The top byte is widened to unsigned before its shift, as
  // shifting it as an int could reach the sign bit.
  const std::uint32_t offset =
      bmp[10] | bmp[11] << 8 | bmp[12] << 16 | static_cast<std::uint32_t>(bmp[13]) << 24;
  const int height = kHeight;
  // BMP rows are padded to a multiple of 4 bytes. Here 24 * 3 = 72 stays 72; a width of 25 would
  // turn 75 into 76.
  const std::size_t stride = (static_cast<std::size_t>(kWidth) * 3 + 3) / 4 * 4;
  // A copy of the rows is needed because they are written back over their own place: once row 0
  // has received row 15, the old row 0 would be lost for the last step.
  std::vector<std::uint8_t> rows(bmp.begin() + offset, bmp.begin() + offset + stride * height);
  for (int y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - y)), stride,
                bmp.begin() + static_cast<std::ptrdiff_t>(offset + stride * y));
  }
  // The height field is bytes 22 to 25, and a negative height marks a BMP as top-down. -16 becomes
  // 0xFFFFFFF0, stored low byte first as F0 FF FF FF.
  const auto negative = static_cast<std::uint32_t>(-height);
  for (int k = 0; k < 4; ++k) bmp[22 + k] = static_cast<std::uint8_t>(negative >> (8 * k));
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, EachCellIsThePixelsColourByTheRule) {
  const FormatCase& c = GetParam();
  const std::optional<std::string> magick = ImageMagick();
  if (!magick) GTEST_SKIP() << "ImageMagick's convert is not installed";
  if (c.tool == Tool::kNetpbm && !HaveNetpbm()) GTEST_SKIP() << "netpbm is not installed";
  test_support::TempFolder folder("paint13-formats");
  const std::string source = folder.PathOf("source.pam");
  const std::string out = folder.PathOf(c.file);
  WriteSource(source, c.source);
  // The paths stand in single quotes so that the shell takes each as one word. A prefix in the
  // table ends up directly before the quote, as in PNG8:'path', which the shell joins into one
  // argument.
  const std::string command =
      c.tool == Tool::kNetpbm
          ? Replace(Replace(c.command, "SRC", "'" + source + "'"), "OUT", "'" + out + "'")
          : *magick + " '" + source + "' " +
                (c.command.find("OUT") != std::string::npos
                     ? Replace(c.command, "OUT", "'" + out + "'")
                     : c.command + " '" + out + "'");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::uint8_t> bytes = ReadFile(out);
  ASSERT_FALSE(bytes.empty());
  if (c.top_down) {
    MakeTopDown(bytes);
    // Keeps the file equal to the bytes under test, since the lossy branch below has ImageMagick
    // read the file, not the vector.
    WriteFile(out, bytes);
  }
  // Checked apart from the decoding because a wrong guess could still give the right pixels; it
  // also tells the BMPs classed as kEditorBmp from those classed as kOtherBmp.
  EXPECT_EQ(pf::SniffPicture(bytes.data(), bytes.size()), c.format);
  const pf::CanvasPicture picture = Decode(bytes);
  // These are assertions, not expectations, because the loop below reads cells by position and
  // needs a picture of the full size.
  ASSERT_EQ(picture.refusal, "");
  ASSERT_EQ(picture.width, static_cast<std::uint32_t>(kWidth));
  ASSERT_EQ(picture.height, static_cast<std::uint32_t>(kHeight));
  std::vector<std::uint8_t> decoded;  // ImageMagick's pixels of a lossy file
  if (c.lossy) {
    const std::string raw = folder.PathOf("decoded.rgba");
    // The rgba: output has no header, just four bytes per pixel in row order, so the size must be
    // 4 * 24 * 16 = 1536. Pixel x = 2, y = 1 then starts at byte 4 * 26 = 104.
    const std::string decode = *magick + " '" + out + "' -depth 8 'rgba:" + raw + "'";
    ASSERT_EQ(std::system(decode.c_str()), 0);
    decoded = ReadFile(raw);
    ASSERT_EQ(decoded.size(), static_cast<std::size_t>(4 * kWidth * kHeight));
  }
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Rgba p = PixelOf(c.source, x, y);
      if (c.lossy) {
        const std::uint8_t* d = decoded.data() + 4 * (y * kWidth + x);
        p = {d[0], d[1], d[2], d[3]};
      }
      ASSERT_EQ(picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                expected_index(p.r, p.g, p.b, p.a))
          << "cell " << x << ", " << y;
    }
  }
}

using pf::PictureFormat;
// The twelve source colours fit any palette of 16 or more, so the palette cases can demand exact
// pixels. Cases that threshold the alpha are still compared with the original opacities, which
// works while the rule asks only on which side of 128 they lie. The 16-bit BMP counts as lossy
// because RGB565 drops low bits. In GifFirstFrame the second frame is the negative, so reading the
// wrong frame fails. A top_down case must produce an uncompressed 24-bit BMP with a 40-byte
// header, as MakeTopDown assumes.
const FormatCase kFormats[] = {
    {"PngRgb", Source::kColour, Tool::kImageMagick, "-alpha off -define png:color-type=2", "a.png",
     PictureFormat::kPng},
    {"PngRgbaSixteenBit", Source::kAlpha, Tool::kImageMagick, "-depth 16 -define png:color-type=6",
     "a.png", PictureFormat::kPng},
    {"PngPalette", Source::kColour, Tool::kImageMagick, "-alpha off PNG8:OUT", "a.png",
     PictureFormat::kPng},
    {"PngPaletteWithTransparency", Source::kAlpha, Tool::kImageMagick,
     "-channel A -threshold 50% +channel PNG8:OUT", "a.png", PictureFormat::kPng},
    {"PngInterlaced", Source::kAlpha, Tool::kImageMagick, "-interlace PNG", "a.png",
     PictureFormat::kPng},
    {"PngGreySixteenBit", Source::kGrey, Tool::kImageMagick,
     "-alpha off -depth 16 -define png:color-type=0", "a.png", PictureFormat::kPng},
    {"PngGreyOneBit", Source::kBilevel, Tool::kImageMagick,
     "-alpha off -define png:color-type=0 -define png:bit-depth=1", "a.png", PictureFormat::kPng},
    {"GifFirstFrame", Source::kColour, Tool::kImageMagick,
     "-alpha off \\( +clone -negate \\) -loop 0", "a.gif", PictureFormat::kGif},
    {"GifInterlaced", Source::kColour, Tool::kImageMagick, "-alpha off -interlace GIF", "a.gif",
     PictureFormat::kGif},
    {"GifTransparent", Source::kAlpha, Tool::kImageMagick, "-channel A -threshold 50% +channel",
     "a.gif", PictureFormat::kGif},
    {"Jpeg", Source::kColour, Tool::kImageMagick, "-alpha off -quality 90", "a.jpg",
     PictureFormat::kJpeg, true},
    {"JpegGrey", Source::kGrey, Tool::kImageMagick, "-alpha off -colorspace Gray -quality 90",
     "a.jpg", PictureFormat::kJpeg, true},
    {"JpegCmyk", Source::kColour, Tool::kImageMagick, "-alpha off -colorspace CMYK -quality 95",
     "a.jpg", PictureFormat::kJpeg, true},
    {"WebpLossless", Source::kAlpha, Tool::kImageMagick, "-define webp:lossless=true", "a.webp",
     PictureFormat::kWebp},
    {"WebpLossy", Source::kColour, Tool::kImageMagick, "-alpha off -quality 80", "a.webp",
     PictureFormat::kWebp, true},
    // ImageMagick 6.9's TGA files stand upside down to the format's origin
    // bit (netpbm and the decoder agree on it), so these come from netpbm.
    {"Tga", Source::kColour, Tool::kNetpbm, "pamtopnm SRC | ppmtotga -rgb -norle > OUT", "a.tga",
     PictureFormat::kTga},
    {"TgaRle", Source::kColour, Tool::kNetpbm, "pamtopnm SRC | ppmtotga -rgb > OUT", "a.tga",
     PictureFormat::kTga},
    {"TgaGrey", Source::kGrey, Tool::kNetpbm, "pamtopnm SRC | ppmtopgm | ppmtotga -mono > OUT",
     "a.tga", PictureFormat::kTga},
    {"PpmRaw", Source::kColour, Tool::kNetpbm, "pamtopnm SRC > OUT", "a.ppm",
     PictureFormat::kNetpbm},
    {"PpmPlain", Source::kColour, Tool::kNetpbm, "pamtopnm -plain SRC > OUT", "a.ppm",
     PictureFormat::kNetpbm},
    {"PgmRaw", Source::kGrey, Tool::kNetpbm, "pamtopnm SRC | ppmtopgm > OUT", "a.pgm",
     PictureFormat::kNetpbm},
    {"PgmPlain", Source::kGrey, Tool::kNetpbm, "pamtopnm SRC | ppmtopgm -plain > OUT", "a.pgm",
     PictureFormat::kNetpbm},
    {"PbmRaw", Source::kBilevel, Tool::kNetpbm,
     "pamtopnm SRC | ppmtopgm | pgmtopbm -threshold > OUT", "a.pbm", PictureFormat::kNetpbm},
    {"PbmPlain", Source::kBilevel, Tool::kNetpbm,
     "pamtopnm SRC | ppmtopgm | pgmtopbm -threshold -plain > OUT", "a.pbm", PictureFormat::kNetpbm},
    {"PamWithAlpha", Source::kAlpha, Tool::kNetpbm, "cp SRC OUT", "a.pam", PictureFormat::kNetpbm},
    {"BmpOneBit", Source::kBilevel, Tool::kImageMagick, "-alpha off -type bilevel BMP3:OUT",
     "a.bmp", PictureFormat::kOtherBmp},
    {"BmpFourBit", Source::kColour, Tool::kImageMagick,
     "-alpha off -colors 16 -type palette BMP3:OUT", "a.bmp", PictureFormat::kOtherBmp},
    {"BmpSixteenBitFields", Source::kGrey, Tool::kImageMagick,
     "-alpha off -define bmp:subtype=RGB565", "a.bmp", PictureFormat::kOtherBmp, true},
    {"BmpTwentyFourBit", Source::kColour, Tool::kImageMagick, "-alpha off -type truecolor BMP3:OUT",
     "a.bmp", PictureFormat::kOtherBmp},
    {"BmpTwentyFourBitTopDown", Source::kColour, Tool::kImageMagick,
     "-alpha off -type truecolor BMP3:OUT", "a.bmp", PictureFormat::kOtherBmp, false, true},
    {"BmpThirtyTwoBitWithAlpha", Source::kAlpha, Tool::kImageMagick, "-type truecolormatte BMP:OUT",
     "a.bmp", PictureFormat::kOtherBmp},
    {"BmpOs2", Source::kColour, Tool::kNetpbm, "pamtopnm SRC | ppmtobmp -os2 -bpp 24 > OUT",
     "a.bmp", PictureFormat::kOtherBmp},
    {"BmpEightBitAsTheEditorReadsIt", Source::kColour, Tool::kNetpbm,
     "pamtopnm SRC | ppmtobmp -bpp 8 > OUT", "a.bmp", PictureFormat::kEditorBmp},
};

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                           // GoogleTest requires these names to be unique within the suite and
                           // made of letters, digits and underscores.
                           return param.param.name;
                         });

TEST(PicInput, ReadsAsTheEditorDoesWithMissingCellsLeftBlank) {
  // The size promises 3 * 2 = 6 cells and only four values follow, so the last two have nothing to
  // read. The line ends are CR LF, which must count as mere space between numbers.
  const std::string text = "3 2\r\n1 2 300\r\n4\r\n";
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  const pf::CanvasPicture picture = Decode(bytes);
  ASSERT_EQ(picture.refusal, "");
  EXPECT_EQ(picture.format, pf::PictureFormat::kPic);
  ASSERT_EQ(picture.width, 3U);
  ASSERT_EQ(picture.height, 2U);
  // 300 keeps its low 8 bits (44); cells past the file's end stay 15.
  EXPECT_EQ(picture.cells, (std::vector<std::uint8_t>{1, 2, 44, 4, 15, 15}));
}

struct RefusalCase {
  std::string name;
  // A std::string, so that it can hold zero bytes. A literal that contains them needs its length
  // given, or the string would end at the first zero.
  std::string bytes;
  std::string reason;  // a part of the message
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, GivesItsReason) {
  const RefusalCase& c = GetParam();
  const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
  const pf::CanvasPicture picture = Decode(bytes);
  // Only a part of the message is compared, so a reason must never be left empty: an empty string
  // is found in any message and the case would always pass.
  EXPECT_NE(picture.refusal.find(c.reason), std::string::npos) << picture.refusal;
  // A refused picture must not hand over cells that were decoded before the fault was found.
  EXPECT_TRUE(picture.cells.empty());
}

// The oversized netpbm cases carry no pixel data either, yet must give the size as their reason,
// not damage: the size is judged before the pixels are looked for. A PIC has no signature, so "0
// 5", with a width of zero, is taken for no picture at all.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"Empty", "", "the file is empty"},
        RefusalCase{"Text", "hello, world\n", "no picture that paint13 reads"},
        RefusalCase{"PngSignatureAlone", std::string("\x89PNG\r\n\x1a\n", 8), "a damaged PNG"},
        RefusalCase{"GifHeaderAlone", "GIF89a", "a damaged GIF"},
        RefusalCase{"JpegMarkerAlone", "\xff\xd8\xff", "a damaged JPEG"},
        RefusalCase{"WebpHeaderAlone", std::string("RIFF\0\0\0\0WEBPVP8 ", 16), "a damaged WebP"},
        RefusalCase{"PgmWithoutPixels", "P5 20 10 255\n", "a damaged netpbm picture"},
        RefusalCase{"PgmTooWide", "P5 16384 1 255\n", "16384 x 1 pixels, and the largest"},
        RefusalCase{"PpmTooHigh", "P6 1 32768 255\n",
                    "the largest the editor holds is 16383 wide "
                    "and 32767 high"},
        RefusalCase{"PicTooWide", "16384 1 0", "16384 x 1 pixels"},
        RefusalCase{"PicWithoutSize", "0 5", "no picture that paint13 reads"},
        RefusalCase{"BmpOfUnknownHeader", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x20\0\0\0", 18),
                    "a damaged or unsupported BMP"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

TEST(Refusals, ATruncatedPngMadeByImageMagickIsDamaged) {
  const std::optional<std::string> magick = ImageMagick();
  if (!magick) GTEST_SKIP() << "ImageMagick's convert is not installed";
  test_support::TempFolder folder("paint13-formats");
  const std::string out = folder.PathOf("a.png");
  ASSERT_EQ(std::system((*magick + " -size 64x64 plasma:fractal '" + out + "'").c_str()), 0);
  std::vector<std::uint8_t> bytes = ReadFile(out);
  // The first half still starts with the PNG signature, so the file is recognised as a PNG and has
  // to fail later, in its content, unlike the case above that has the signature alone.
  bytes.resize(bytes.size() / 2);
  const pf::CanvasPicture picture = Decode(bytes);
  EXPECT_NE(picture.refusal.find("a damaged PNG"), std::string::npos) << picture.refusal;
}

TEST(Refusals, APictureTooLargeIsJudgedByItsHeaderAlone) {
  // A PNG one column wider than the widest canvas: refused for its size,
  // before its rows are read.
  if (!HaveNetpbm()) GTEST_SKIP() << "netpbm is not installed";
  test_support::TempFolder folder("paint13-formats");
  const std::string out = folder.PathOf("wide.png");
  // Two rows are well within the height limit, so the width, 16383 + 1, is the only ground for
  // refusal.
  ASSERT_EQ(std::system(("pbmmake -white 16384 2 | pnmtopng > '" + out + "'").c_str()), 0);
  const pf::CanvasPicture picture = Decode(ReadFile(out));
  // The whole message is compared here, which pins its wording and the order of width and height;
  // the table above checks only fragments.
  EXPECT_EQ(picture.refusal,
            "the picture is 16384 x 2 pixels, and the largest the editor holds is 16383 wide and "
            "32767 high");
}

TEST(Limits, TheLargestCanvasIsTheEditors) {
  EXPECT_EQ(pf::kMaxCanvasWidth, 16383U);
  // Both limits are inclusive: the largest size gives an empty refusal, and one row more gives a
  // reason.
  EXPECT_EQ(pf::SizeRefusal(16383, 32767, {}), "");
  EXPECT_NE(pf::SizeRefusal(16383, 32768, {}), "");
}

}  // namespace
