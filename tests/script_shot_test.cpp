#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontends/script/png_shot.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

struct PngFile {
  bool ok = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int color_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// Reads an 8-bit PNG of at most a screen's size without any
// transformation; `out->ok` tells whether it could.
void read_png_from(std::FILE* file, PngFile* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out->ok = false;
    return;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out->width = png_get_image_width(png, info);
  out->height = png_get_image_height(png, info);
  out->bit_depth = png_get_bit_depth(png, info);
  out->color_type = png_get_color_type(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colors, &count) != 0) out->palette.assign(colors, colors + count);
  if (out->bit_depth == 8 && out->width * out->height <= pc::kScreenBytes) {
    out->pixels.resize(out->width * out->height);
    for (png_uint_32 y = 0; y < out->height; ++y) {
      png_read_row(png, out->pixels.data() + y * out->width, nullptr);
    }
    out->ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
}

PngFile read_png(const std::string& path) {
  PngFile result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return result;
  read_png_from(file, &result);
  std::fclose(file);
  return result;
}

class ScriptShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::reset_machine();
    dir_ = fs::temp_directory_path() /
           ("paint13_shot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    pc::Machine& m = pc::machine();
    for (std::size_t i = 0; i < m.vram.size(); ++i)
      m.vram[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    for (std::size_t i = 0; i < m.dac.size(); ++i) m.dac[i] = static_cast<std::uint8_t>(i % 64);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(ScriptShotTest, TheShotIsTheScreenWithTheDacAsItsPalette) {
  const std::string path = (dir_ / "screen.png").string();
  std::string error;
  ASSERT_TRUE(script::write_png_shot(path, &error)) << error;
  const PngFile png = read_png(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);

  const pc::Machine& m = pc::machine();
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), m.vram.begin()));
  // 6-bit DAC values widen to 8 bits with their top bits repeated below.
  struct Widened {
    int entry;
    int channel;
    std::uint8_t value;
  };
  const Widened cases[] = {{0, 0, 0}, {0, 1, 4}, {5, 1, 65}, {21, 0, 255}, {10, 2, 130}};
  for (const Widened& w : cases) {
    SCOPED_TRACE(w.entry);
    const png_color& c = png.palette[w.entry];
    const std::uint8_t got = w.channel == 0 ? c.red : w.channel == 1 ? c.green : c.blue;
    EXPECT_EQ(got, w.value);
  }
}

TEST_F(ScriptShotTest, TheDumpIsTheShownPartOfDisplayMemory) {
  const std::string path = (dir_ / "screen.raw").string();
  pc::machine().vram[pc::kScreenBytes] = 0xEE;  // past the shown part
  std::string error;
  ASSERT_TRUE(script::write_dump(path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), pc::kScreenBytes);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), pc::machine().vram.begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST_F(ScriptShotTest, AnUnwritablePathGivesTheSystemsReason) {
  const std::string path = (dir_ / "no such dir" / "x").string();
  for (const bool png : {true, false}) {
    std::string error;
    const bool written =
        png ? script::write_png_shot(path, &error) : script::write_dump(path, &error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(ENOENT));
  }
}

}  // namespace
