/*
 * Display memory and the DAC are filled with a known pattern, written out as a PNG and as a raw
 * dump, and the files are read back and compared with the machine. The last test gives both
 * writers a path they can't open and checks the error text they hand back.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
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
#include "support/editor_fixture.h"
#include "support/png_read.h"

namespace {

namespace fs = std::filesystem;

class ScriptShotTest : public test_support::EditorFixture {
 protected:
  ScriptShotTest()
      : EditorFixture({.machine = test_support::EditorSetup::kReset, .folder = "paint13_shot"}) {}
  void SetUp() override {
    EditorFixture::SetUp();
    pc::Machine& m = pc::machine();
    // Neighbours differ by 7, and the row number is added because 4 rows of 320 times 7 is a
    // multiple of 256: without it row 4 would repeat row 0, and rows out of place could go
    // unnoticed.
    for (std::size_t i = 0; i < m.vram.size(); ++i)
      m.vram[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    for (std::size_t i = 0; i < m.dac.size(); ++i) m.dac[i] = static_cast<std::uint8_t>(i % 64);
  }
};

TEST_F(ScriptShotTest, TheShotIsTheScreenWithTheDacAsItsPalette) {
  const std::string path = (folder() / "screen.png").string();
  std::string error;
  ASSERT_TRUE(script::write_png_shot(path, &error)) << error;
  const test_support::PngImage png = test_support::ReadPngFile(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.bit_depth, 8);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png.palette.size(), 256u);

  const pc::Machine& m = pc::machine();
  // The picture holds palette indices, so its pixels compare directly with display memory, over
  // the picture's length.
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), m.vram.begin()));
  // 6-bit DAC values widen to 8 bits with their top bits repeated below.
  struct Widened {
    int entry;
    int channel;
    std::uint8_t value;
  };
  // Channel c of entry e is DAC byte 3e + c. Entry 5 green is byte 16, giving 16 * 4 + 16 / 16 =
  // 65; entry 21 red is byte 63, the largest value, giving 252 + 3 = 255.
  const Widened cases[] = {{0, 0, 0}, {0, 1, 4}, {5, 1, 65}, {21, 0, 255}, {10, 2, 130}};
  for (const Widened& w : cases) {
    SCOPED_TRACE(w.entry);
    const png_color& c = png.palette[w.entry];
    const std::uint8_t got = w.channel == 0 ? c.red : w.channel == 1 ? c.green : c.blue;
    EXPECT_EQ(got, w.value);
  }
}

TEST_F(ScriptShotTest, TheDumpIsTheShownPartOfDisplayMemory) {
  const std::string path = (folder() / "screen.raw").string();
  pc::machine().vram[pc::kScreenBytes] = 0xEE;  // past the shown part
  std::string error;
  ASSERT_TRUE(script::write_dump(path, &error)) << error;
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), pc::kScreenBytes);
  // `char` may be signed, so a byte such as EEh would compare as -18 with 238 if it were not cast.
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), pc::machine().vram.begin(),
                         [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
}

TEST_F(ScriptShotTest, AnUnwritablePathGivesTheSystemsReason) {
  // The folder in the middle does not exist, and the writers are expected to report that instead
  // of creating it.
  const std::string path = (folder() / "no such dir" / "x").string();
  for (const bool png : {true, false}) {
    // Declared anew for each writer, so the text left by the first can't pass for that of the
    // second.
    std::string error;
    const bool written =
        png ? script::write_png_shot(path, &error) : script::write_dump(path, &error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(ENOENT));
  }
}

}  // namespace
