// The GIF's LZW data made by GifLzw against giflib's own encoder
// (EGifPutLine): the whole files, byte for byte, for images that start
// the table again several times, long runs of one colour, palettes of 2
// to 256 colours, one pixel, and sizes around the 255-byte sub-blocks.
#include "frontends/script/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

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

class GifLzwTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(GifLzwTest, GivesGiflibsBytes) {
  const ImageCase& c = GetParam();
  const int count = c.width * c.height;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pixels[static_cast<std::size_t>(i)] = c.pixel(i, c.bits);
  std::vector<GifColorType> colours(static_cast<std::size_t>(1) << c.bits);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i), 7};
  }

  // The same file twice: giflib's codes, then ours.
  std::vector<std::uint8_t> files[2];
  GifLzw lzw;
  std::vector<std::uint8_t> blocks;
  for (int ours = 0; ours < 2; ++ours) {
    GifInMemory file;
    ASSERT_NE(file.gif(), nullptr);
    ColorMapObject* map = GifMakeMapObject(1 << c.bits, colours.data());
    ASSERT_NE(map, nullptr);
    ASSERT_NE(EGifPutScreenDesc(file.gif(), c.width, c.height, 8, 0, map), GIF_ERROR);
    ASSERT_NE(EGifPutImageDesc(file.gif(), 0, 0, c.width, c.height, false, map), GIF_ERROR);
    GifFreeMapObject(map);
    if (ours == 0) {
      for (int y = 0; y < c.height; ++y) {
        ASSERT_NE(
            EGifPutLine(file.gif(), pixels.data() + static_cast<std::size_t>(y) * c.width, c.width),
            GIF_ERROR);
      }
    } else {
      lzw.encode(pixels.data(), pixels.size(), c.bits, blocks);
      for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1u) {
        ASSERT_NE(EGifPutCodeNext(file.gif(), blocks.data() + at), GIF_ERROR);
      }
      ASSERT_NE(EGifPutCodeNext(file.gif(), nullptr), GIF_ERROR);
    }
    if (file.gif()->Image.ColorMap != nullptr) {
      GifFreeMapObject(file.gif()->Image.ColorMap);
      file.gif()->Image.ColorMap = nullptr;
    }
    ASSERT_TRUE(file.close());
    files[ours] = std::move(file.bytes);
  }
  ASSERT_EQ(files[1].size(), files[0].size());
  EXPECT_EQ(files[1], files[0]);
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
                      ImageCase{"OneColumn", 1, 200, 8, Random}),
    [](const ::testing::TestParamInfo<ImageCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace script
