// Interchange with ImageMagick: 8-bit BMPs that it writes (uncompressed
// and RLE8, with few colours and with a full table) load with each pixel's
// colour mapped to the nearest screen colour, and the BMPs written here
// read back in ImageMagick with the screen palette's colours.
//
// The colours ImageMagick sees are taken from a PPM that it converts the
// BMP to; the expected cells follow from those colours by the documented
// rule (sum of absolute differences, lowest index on ties). Needs Debian's
// imagemagick package; the tests are skipped without it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "platform/frontend.h"
#include "platform/machine.h"
#include "platform/vga_palette.h"
#include "support/editor_fixture.h"
#include "support/image_magick.h"

namespace {

constexpr std::uint16_t kEnterKey = 0x1C0D;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int w = 0, h = 0;
  std::vector<Rgb> pixels;  // row by row from the top
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * w + x)]; }
};

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

void WritePpm(const std::string& path, const Picture& p) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << p.w << ' ' << p.h << "\n255\n";
  for (const Rgb& c : p.pixels) {
    out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
  }
}

// Reads a binary PPM with a maxval of 255.
std::optional<Picture> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Picture p;
  int maxval = 0;
  in >> magic >> p.w >> p.h >> maxval;
  if (!in || magic != "P6" || maxval != 255) return std::nullopt;
  in.get();
  for (int i = 0; i < p.w * p.h; ++i) {
    const int r = in.get(), g = in.get(), b = in.get();
    if (!in) return std::nullopt;
    p.pixels.push_back({r, g, b});
  }
  return p;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int k = bytes - 1; k >= 0; --k) v = v << 8 | b[at + static_cast<std::size_t>(k)];
  return v;
}

// Screen colour k as mode 13h loads it: the DAC's 6-bit values times 4.
Rgb ScreenColour(int k) {
  static const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  const std::size_t i = 3 * static_cast<std::size_t>(k);
  return {4 * dac[i], 4 * dac[i + 1], 4 * dac[i + 2]};
}

// The documented rule: the smallest sum of absolute differences, and of
// equal sums the lowest index.
int Nearest(Rgb c) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int k = 0; k < 256; ++k) {
    const Rgb s = ScreenColour(k);
    const int d = std::abs(c.r - s.r) + std::abs(c.g - s.g) + std::abs(c.b - s.b);
    if (d < best_distance) {
      best_distance = d;
      best = k;
    }
  }
  return best;
}

struct CaseName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
    return param.param.name;
  }
};

// Notes whether the program asked for a key, which only a message does.
class KeyPollWatch : public pc::Frontend {
 public:
  void poll(pc::PollKind kind) override {
    if (kind == pc::PollKind::KeyStatus) polled = true;
  }
  void delay(unsigned) override {}
  void exiting(int) override {}
  bool polled = false;
};

class ImageMagickInterop : public test_support::EditorFixture {
 protected:
  ImageMagickInterop()
      : EditorFixture({.canvas = test_support::EditorSetup::Canvas{2, 2},
                       .frontend = &watch_,
                       .folder = "imagemagick_interop"}) {}
  void SetUp() override {
    const std::optional<std::string> found = test_support::ImageMagick();
    if (!found) {
      GTEST_SKIP() << "ImageMagick is not installed (/usr/bin/magick or /usr/bin/convert); "
                      "apt-get install -y imagemagick";
    }
    magick_ = *found;
    EditorFixture::SetUp();
  }

  // Runs ImageMagick with `arguments`; true on success.
  bool Magick(const std::string& arguments) const {
    const std::string command = Quoted(magick_) + " " + arguments + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

  // The pixel colours ImageMagick reads from `bmp`.
  std::optional<Picture> ColoursSeenBy(const std::string& bmp) const {
    const std::string ppm = bmp + ".ppm";
    if (!Magick(Quoted(bmp) + " -depth 8 " + Quoted("ppm:" + ppm))) return std::nullopt;
    return ReadPpm(ppm);
  }

  std::string magick_;
  KeyPollWatch watch_;
};

struct FromMagickCase {
  const char* name;
  const char* options;  // between the source and the BMP3 output
  int colours;          // distinct colours in the source picture
  int w, h;
  std::uint32_t compression;  // what the file must use for the case to mean anything
};
void PrintTo(const FromMagickCase& c, std::ostream* os) { *os << c.name; }

class FromImageMagick : public ImageMagickInterop,
                        public ::testing::WithParamInterface<FromMagickCase> {};

// A picture with `colours` distinct colours spread over the whole cube and
// runs of equal pixels, so that RLE has runs to find.
Picture SourcePicture(int w, int h, int colours) {
  Picture p{w, h, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int i = (y * w + x) / 3 % colours;
      p.pixels.push_back({(i * 67) % 256, (i * 151 + 40) % 256, (i * 29 + 200) % 256});
    }
  }
  return p;
}

TEST_P(FromImageMagick, LoadsWithNearestScreenColours) {
  const FromMagickCase& c = GetParam();
  const std::string source = PathOf("source.ppm");
  const std::string bmp = PathOf("magick.bmp");
  WritePpm(source, SourcePicture(c.w, c.h, c.colours));
  ASSERT_TRUE(Magick(Quoted(source) + " " + c.options + " " + Quoted("BMP3:" + bmp)));
  const std::vector<std::uint8_t> file = ReadFile(bmp);
  ASSERT_GE(file.size(), 54u);
  const std::optional<Picture> seen = ColoursSeenBy(bmp);
  ASSERT_TRUE(seen.has_value());
  ASSERT_EQ(seen->w, c.w);
  ASSERT_EQ(seen->h, c.h);
  std::set<std::array<int, 3>> distinct;
  for (const Rgb& p : seen->pixels) distinct.insert({p.r, p.g, p.b});
  ASSERT_EQ(distinct.size(), static_cast<std::size_t>(c.colours));
  ASSERT_TRUE(pc::push_key(kEnterKey));

  LoadBmpFile(reinterpret_cast<const std::uint8_t*>(bmp.c_str()));

  if (Le(file, 28, 2) != 8) {
    // ImageMagick writes 16 colours or fewer uncompressed with 4 bits a
    // pixel; such a file is turned down ("Sorry, not a 8-bit BMP").
    ASSERT_EQ(Le(file, 28, 2), 4u);
    EXPECT_TRUE(watch_.polled) << "a " << Le(file, 28, 2) << "-bit file must be turned down";
    EXPECT_EQ(Paint->x, 2);
    return;
  }
  ASSERT_EQ(Le(file, 30, 4), c.compression) << "ImageMagick chose another compression";
  EXPECT_FALSE(watch_.polled) << "the file was turned down";
  ASSERT_EQ(Paint->x, c.w);
  ASSERT_EQ(Paint->y, c.h);
  for (int cy = 0; cy < c.h; ++cy) {
    for (int cx = 0; cx < c.w; ++cx) {
      ASSERT_EQ(Paint->Cell[cx][cy], Nearest(seen->at(cx, cy)))
          << "cell (" << cx << ", " << cy << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromImageMagick,
    ::testing::Values(
        FromMagickCase{"FourColoursRle", "-colors 4 -type Palette -compress RLE", 4, 13, 7, 1},
        FromMagickCase{"FourColoursUncompressed", "-colors 4 -type Palette -compress None", 4, 13,
                       7, 0},
        FromMagickCase{"ThirtyColoursUncompressed", "-type Palette -compress None", 30, 13, 7, 0},
        FromMagickCase{"ThirtyColoursRle", "-type Palette -compress RLE", 30, 37, 9, 1},
        FromMagickCase{"FullTableUncompressed", "-type Palette -compress None", 256, 48, 16, 0},
        FromMagickCase{"FullTableRle", "-type Palette -compress RLE", 256, 48, 16, 1}),
    CaseName());

struct ToMagickCase {
  const char* name;
  int w, h;
};
void PrintTo(const ToMagickCase& c, std::ostream* os) { *os << c.name; }

class ToImageMagick : public ImageMagickInterop,
                      public ::testing::WithParamInterface<ToMagickCase> {};

TEST_P(ToImageMagick, ReadsOurColours) {
  const ToMagickCase& c = GetParam();
  NewCanvas(c.w, c.h);
  const auto cell = [](int cx, int cy) { return (cx * 37 + cy * 11 + 15) % 256; };
  for (int cx = 0; cx < c.w; ++cx) {
    for (int cy = 0; cy < c.h; ++cy) Paint->Cell[cx][cy] = static_cast<std::uint8_t>(cell(cx, cy));
  }
  const std::string bmp = PathOf("ours.bmp");
  ASSERT_TRUE(pc::push_key(kEnterKey));
  SaveBmpFile(reinterpret_cast<const std::uint8_t*>(bmp.c_str()));
  ASSERT_FALSE(watch_.polled);

  const std::optional<Picture> seen = ColoursSeenBy(bmp);
  ASSERT_TRUE(seen.has_value());
  ASSERT_EQ(seen->w, c.w);
  ASSERT_EQ(seen->h, c.h);
  for (int cy = 0; cy < c.h; ++cy) {
    for (int cx = 0; cx < c.w; ++cx) {
      ASSERT_EQ(seen->at(cx, cy), ScreenColour(cell(cx, cy)))
          << "pixel (" << cx << ", " << cy << ")";
    }
  }
  // Colour 15 is white on the 0-252 scale.
  EXPECT_EQ(ScreenColour(15), (Rgb{252, 252, 252}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ToImageMagick,
                         ::testing::Values(ToMagickCase{"SevenByFive", 7, 5},
                                           ToMagickCase{"OneByOne", 1, 1},
                                           ToMagickCase{"Wide", 64, 3}),
                         CaseName());

}  // namespace
