// The GIF's LZW data made by GifLzw against giflib's own encoder
// (EGifPutLine): the whole files, byte for byte, for images that start
// the table again several times, long runs of one colour, palettes of 2
// to 256 colours, one pixel, sizes around the 255-byte sub-blocks, the
// codes just before and after each change of the code width and each
// time the table begins again, and pixels written through a table of
// indices.
#include "frontends/script/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace script {
namespace {

// A GIF written into memory.
class GifInMemory {
 public:
  GifInMemory() { gif_ = EGifOpen(&bytes, Put, &error_); }
  ~GifInMemory() {
    if (gif_ != nullptr) EGifCloseFile(gif_, &error_);
  }
  GifInMemory(const GifInMemory&) = delete;
  GifInMemory& operator=(const GifInMemory&) = delete;
  GifFileType* gif() { return gif_; }
  // Closes it; the bytes are then whole.
  bool close() {
    const bool ok = EGifCloseFile(gif_, &error_) != GIF_ERROR;
    gif_ = nullptr;
    return ok;
  }
  std::vector<std::uint8_t> bytes;

 private:
  static int Put(GifFileType* gif, const GifByteType* data, int length) {
    auto* to = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    to->insert(to->end(), data, data + length);
    return length;
  }
  GifFileType* gif_ = nullptr;
  int error_ = 0;
};

struct ImageCase {
  const char* name;
  int width;
  int height;
  int bits;  // of the image's palette
  // The pixel at index i of `count`.
  std::uint8_t (*pixel)(int i, int bits);
};
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

std::uint8_t Random(int i, int bits) {
  std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return static_cast<std::uint8_t>(x & ((1u << bits) - 1));
}
std::uint8_t OneColour(int, int bits) { return static_cast<std::uint8_t>((1 << bits) - 1); }
// Runs of one colour of every length from 1 up, in turn.
std::uint8_t Runs(int i, int bits) {
  int run = 1;
  int colour = 0;
  while (i >= run) {
    i -= run;
    ++run;
    ++colour;
  }
  return static_cast<std::uint8_t>(colour & ((1 << bits) - 1));
}
// Mostly the transparent index, a changed pixel here and there, as a
// movie's frames are.
std::uint8_t Sparse(int i, int bits) {
  return i % 97 == 3 || i % 41 == 0 ? static_cast<std::uint8_t>(i & ((1 << bits) - 1)) : 0;
}

// The file giflib writes for `pixels` (as a width x height image through a
// palette of `bits`), its LZW data made by giflib's EGifPutLine or, with
// `ours`, by GifLzw through `indices` (the pixels as they are when null).
std::vector<std::uint8_t> GifFile(const std::vector<std::uint8_t>& pixels, int width, int height,
                                  int bits, GifLzw* ours,
                                  const std::array<std::uint8_t, 256>* indices = nullptr) {
  std::vector<GifColorType> colours(static_cast<std::size_t>(1) << bits);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), 7};
  }
  GifInMemory file;
  EXPECT_NE(file.gif(), nullptr);
  if (file.gif() == nullptr) return {};
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  EXPECT_NE(map, nullptr);
  if (map == nullptr) return {};
  EXPECT_NE(EGifPutScreenDesc(file.gif(), width, height, 8, 0, map), GIF_ERROR);
  EXPECT_NE(EGifPutImageDesc(file.gif(), 0, 0, width, height, false, map), GIF_ERROR);
  GifFreeMapObject(map);
  if (ours == nullptr) {
    for (int y = 0; y < height; ++y) {
      std::vector<std::uint8_t> line(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                                     pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
      EXPECT_NE(EGifPutLine(file.gif(), line.data(), width), GIF_ERROR);
    }
  } else {
    std::vector<std::uint8_t> blocks;
    ours->encode(pixels.data(), pixels.size(), bits, blocks, indices);
    for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1u) {
      EXPECT_NE(EGifPutCodeNext(file.gif(), blocks.data() + at), GIF_ERROR);
    }
    EXPECT_NE(EGifPutCodeNext(file.gif(), nullptr), GIF_ERROR);
  }
  if (file.gif()->Image.ColorMap != nullptr) {
    GifFreeMapObject(file.gif()->Image.ColorMap);
    file.gif()->Image.ColorMap = nullptr;
  }
  EXPECT_TRUE(file.close());
  return std::move(file.bytes);
}

// Long runs of one colour broken by a pixel of another, and stretches of
// noise between them: runs that end at the table's longest string of
// their colour and past it, and a table begun again in the middle of a
// run.
std::uint8_t RunsAndNoise(int i, int bits) {
  const int stretch = i / 997;
  if (stretch % 3 == 2) return Random(i, bits);
  return static_cast<std::uint8_t>((i % 389 == 0 ? stretch + 1 : stretch) & ((1 << bits) - 1));
}

class GifLzwTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(GifLzwTest, GivesGiflibsBytes) {
  const ImageCase& c = GetParam();
  const int count = c.width * c.height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pixels[static_cast<std::size_t>(i)] = c.pixel(i, c.bits);
  GifLzw lzw;
  const std::vector<std::uint8_t> giflibs = GifFile(pixels, c.width, c.height, c.bits, nullptr);
  const std::vector<std::uint8_t> ours = GifFile(pixels, c.width, c.height, c.bits, &lzw);
  ASSERT_EQ(ours.size(), giflibs.size());
  EXPECT_EQ(ours, giflibs);
}

INSTANTIATE_TEST_SUITE_P(
    Images, GifLzwTest,
    ::testing::Values(ImageCase{"OnePixel", 1, 1, 8, Random},
                      ImageCase{"OnePixelOfTwoColours", 1, 1, 1, Random},
                      ImageCase{"RandomScreenTableBegunAgain", 320, 200, 8, Random},
                      ImageCase{"RandomFourColours", 320, 200, 2, Random},
                      ImageCase{"RandomTwoColours", 97, 61, 1, Random},
                      ImageCase{"RandomSixteenColours", 255, 3, 4, Random},
                      ImageCase{"OneColourScreen", 320, 200, 8, OneColour},
                      ImageCase{"RunsOfEveryLength", 320, 200, 8, Runs},
                      ImageCase{"RunsOfFourColours", 250, 40, 2, Runs},
                      ImageCase{"SparseChanges", 242, 5, 8, Sparse},
                      ImageCase{"SparseChangesOneRow", 1000, 1, 3, Sparse},
                      ImageCase{"OneColumn", 1, 200, 8, Random},
                      ImageCase{"OneColourPastEveryWidth", 320, 200, 1, OneColour},
                      ImageCase{"FullScreenOfRunsAndNoise", 320, 200, 8, RunsAndNoise}),
    [](const ::testing::TestParamInfo<ImageCase>& param) { return std::string(param.param.name); });

// Pixels whose every two in a row are a pair not seen before (the pairs of
// a de Bruijn sequence of 256 colours: each Lyndon word of one or two
// colours in order, 0, 0 1, 0 2, ..., 0 255, 1, 1 2, ...): no string of
// the table is ever found again, so each pixel after the first adds one
// code. An image of n such pixels makes codes 258 to 256 + n unless the
// table is begun again: the code width grows past 512, 1024,
// 2048 and 4096 codes, and the table is begun again after code 4094, at
// counts of pixels known in advance.
std::vector<std::uint8_t> DistinctPairs(std::size_t count) {
  std::vector<std::uint8_t> out;
  for (int a = 0; a < 256 && out.size() < count; ++a) {
    out.push_back(static_cast<std::uint8_t>(a));
    for (int b = a + 1; b < 256 && out.size() < count; ++b) {
      out.push_back(static_cast<std::uint8_t>(a));
      out.push_back(static_cast<std::uint8_t>(b));
    }
  }
  out.resize(count);
  return out;
}

class GifLzwEdgeTest : public ::testing::TestWithParam<int> {};

TEST_P(GifLzwEdgeTest, GivesGiflibsBytesWhereTheCodeWidthGrowsAndTheTableBeginsAgain) {
  const int count = GetParam();
  const std::vector<std::uint8_t> pixels = DistinctPairs(static_cast<std::size_t>(count));
  // The test's own sense: no pair comes twice.
  std::vector<bool> seen(65536);
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::size_t pair = std::size_t{pixels[i - 1]} << 8 | pixels[i];
    ASSERT_FALSE(seen[pair]) << "pair at " << i;
    seen[pair] = true;
  }
  GifLzw lzw;
  const std::vector<std::uint8_t> ours = GifFile(pixels, count, 1, 8, &lzw);
  EXPECT_EQ(ours, GifFile(pixels, count, 1, 8, nullptr));
}

// The last code made, 256 + n, around 511, 1023, 2047 and 4094, and the
// second table's 4094.
INSTANTIATE_TEST_SUITE_P(PixelCounts, GifLzwEdgeTest,
                         ::testing::Values(253, 254, 255, 256, 257, 765, 766, 767, 768, 769, 1789,
                                           1790, 1791, 1792, 1793, 3836, 3837, 3838, 3839, 3840,
                                           3841, 7674, 7675, 7676, 7677));

// The pixels through a table of indices are the codes of the indices: here
// every colour to its low two bits, so that runs of one index are made of
// different colours.
TEST(GifLzwIndices, AreWrittenInPlaceOfThePixels) {
  std::vector<std::uint8_t> pixels(320 * 40);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = static_cast<std::uint8_t>(i % 700 < 500 ? (i % 7 == 0 ? 4 : 8)
                                                        : Random(static_cast<int>(i), 8));
  }
  std::array<std::uint8_t, 256> indices{};
  std::vector<std::uint8_t> as_indices(pixels.size());
  for (int i = 0; i < 256; ++i)
    indices[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i & 3);
  for (std::size_t i = 0; i < pixels.size(); ++i) as_indices[i] = indices[pixels[i]];
  GifLzw lzw;
  const std::vector<std::uint8_t> ours = GifFile(pixels, 320, 40, 2, &lzw, &indices);
  EXPECT_EQ(ours, GifFile(as_indices, 320, 40, 2, nullptr));
}

}  // namespace
}  // namespace script
