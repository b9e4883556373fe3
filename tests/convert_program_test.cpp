// paint13-convert as its users run it: exports read back by ImageMagick
// with the pixels and the palette they should have, PIC and BMP byte for
// byte as the editor's encoders write them, the screen's palette files,
// standard input and output, thumbnails of the asked size, and inputs that
// fail named with their reason while the others convert, nothing written
// for them. Skipped, with the reason, where ImageMagick is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "picture_files/bmp_encoder.h"
#include "picture_files/pic_encoder.h"
#include "platform/vga_palette.h"
#include "support/expected_colours.h"
#include "support/image_magick.h"
#include "support/png_read.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the converter through the shell in a temporary folder and judges it by its exit status, its
// standard error and the files it leaves. Convert does the running, and the ConvertProgram fixture
// puts a small cells.pic in a fresh folder for each test. PicText, CellAt and ColumnCells describe
// the same picture as text, as a formula and in column order, so expected pixels never come from
// the converter. Shot gives the colours that PNG, GIF and palette files should hold, while BMP
// keeps the editor's levels of 4 times the DAC value.
struct ConvertRun {
  // Stays apart from the statuses the tests expect: 0 for success, 1 when a picture failed, 2 for
  // a usage error.
  int status = -1;
  std::string err;
};

// Runs paint13-convert with `args` (already quoted for the shell).
ConvertRun Convert(const std::string& args, const std::string& folder) {
  const std::string err_file = folder + "/stderr.txt";
  // The cd lets tests name files relative to the folder. The folder stands in single quotes and so
  // must not contain one; `args` is pasted in bare, which lets a test add its own redirections.
  const std::string command =
      "cd '" + folder + "' && " + PAINT13_CONVERT_EXE + " " + args + " 2>'" + err_file + "'";
  ConvertRun run;
  const int raw = std::system(command.c_str());
  // system() returns a wait status, not the exit code. If the shell did not exit normally or could
  // not be started, the result is -1, which no test accepts.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err_file);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A PIC of `width` x `height` whose cell (x, y) is (x * 7 + y * 13) % 256.
std::uint8_t CellAt(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 256); }

std::string PicText(int width, int height) {
  std::string text = std::to_string(width) + "\r\n" + std::to_string(height) + "\r\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) text += std::to_string(CellAt(x, y)) + "  ";
    text += "\r\n";
  }
  return text;
}

// The screen's colour of index i as the window's screenshots give it.
std::array<int, 3> Shot(int index) {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::array<int, 3> c{};
  for (std::size_t k = 0; k < 3; ++k) {
    const int v = dac[3 * static_cast<std::size_t>(index) + k];
    // Widens six bits to eight by repeating the top two bits at the bottom: 0 stays 0, 42 becomes
    // 168 + 2 = 170, and 63 becomes 252 + 3 = 255. Four times the level would stop at 252.
    c[k] = v << 2 | v >> 4;
  }
  return c;
}

// ImageMagick's reading of `file`: its width, height and RGB bytes.
struct ReadBack {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// One ImageMagick run writes two files: the size as text and the pixels as bare RGB bytes. The raw
// file has no header, so the size has to come from the other one. A run that fails gives nullopt,
// and the caller's ASSERT_TRUE stops the test there.
std::optional<ReadBack> MagickRead(const std::string& magick, const fs::path& file,
                                   const fs::path& folder) {
  const fs::path raw = folder / "readback.rgb";
  const fs::path size = folder / "readback.txt";
  const std::string command = magick + " '" + file.string() +
                              "' -format '%w %h' -write 'info:" + size.string() +
                              "' -depth 8 'rgb:" + raw.string() + "'";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  ReadBack back;
  std::ifstream in(size);
  in >> back.width >> back.height;
  back.rgb = ReadFile(raw);
  return back;
}

// A new object, and with it a new folder, is made for each test, so no test sees another's output.
// magick_ is empty where ImageMagick is missing; the tests that need it skip themselves, and the
// rest still run.
class ConvertProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    magick_ = test_support::ImageMagick();
    WriteText(folder_ / "cells.pic", PicText(kWidth, kHeight));
  }
  std::string dir() const { return folder_.path().string(); }

  // Width and height differ, so a picture with its sides swapped cannot pass. Its 407 cells also
  // include indices whose colour occurs earlier in the palette, which the BMP round trip needs.
  static constexpr int kWidth = 37;
  static constexpr int kHeight = 11;
  test_support::TempFolder folder_{"paint13-convert"};
  std::optional<std::string> magick_;
};

struct ExportCase {
  std::string name;
  std::string file;
  // Each cell becomes a square of scale x scale pixels.
  int scale;
  bool shot_levels;  // 63 as 255 (PNG, GIF); else as the editor's 252 (BMP)
};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportTest : public ConvertProgram, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, ImageMagickReadsBackEveryCellInTheScreensColours) {
  const ExportCase& c = GetParam();
  if (!magick_) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const ConvertRun run =
      Convert("cells.pic --scale " + std::to_string(c.scale) + " -o " + c.file, dir());
  ASSERT_EQ(run.status, 0) << run.err;
  const auto back = MagickRead(*magick_, folder_ / c.file, folder_.path());
  ASSERT_TRUE(back);
  ASSERT_EQ(back->width, kWidth * c.scale);
  ASSERT_EQ(back->height, kHeight * c.scale);
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  for (int y = 0; y < back->height; ++y) {
    for (int x = 0; x < back->width; ++x) {
      // Integer division takes a pixel back to its cell: at scale 3, pixels 0 to 2 belong to cell
      // 0 and pixel 3 starts cell 1.
      const int index = CellAt(x / c.scale, y / c.scale);
      for (int k = 0; k < 3; ++k) {
        const int level = dac[static_cast<std::size_t>(3 * index + k)];
        // For white, level 63, this expects 255 in a PNG or GIF and 252 in a BMP. Colours are
        // compared, not indices, so two entries of the same colour look alike here; the --aspect
        // test checks the indices themselves.
        const int want = c.shot_levels ? Shot(index)[static_cast<std::size_t>(k)] : 4 * level;
        ASSERT_EQ(back->rgb[static_cast<std::size_t>(3 * (y * back->width + x) + k)], want)
            << "pixel " << x << ", " << y << " channel " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportTest,
                         ::testing::Values(ExportCase{"Png", "out.png", 1, true},
                                           ExportCase{"PngThreeTimes", "out.png", 3, true},
                                           ExportCase{"Gif", "out.gif", 1, true},
                                           ExportCase{"GifTwice", "out.gif", 2, true},
                                           ExportCase{"Bmp", "out.bmp", 1, false},
                                           ExportCase{"BmpTwice", "out.bmp", 2, false}),
                         [](const ::testing::TestParamInfo<ExportCase>& param) {
                           return param.param.name;
                         });

// The cells in the canvas's column order.
std::vector<std::uint8_t> ColumnCells(int width, int height) {
  std::vector<std::uint8_t> cells(static_cast<std::size_t>(width * height));
  for (int x = 0; x < width; ++x) {
    // Columns lie one after the other, each `height` cells long: with 11 rows, cell (2, 3) is at 2
    // * 11 + 3 = 25.
    for (int y = 0; y < height; ++y) cells[static_cast<std::size_t>(x * height + y)] = CellAt(x, y);
  }
  return cells;
}

TEST_F(ConvertProgram, PicAndBmpAreTheEditorsBytesForThatCanvas) {
  std::vector<std::uint8_t> cells = ColumnCells(kWidth, kHeight);
  std::vector<std::uint8_t*> columns;
  // These point into `cells`, which must therefore keep its size for as long as they are used. The
  // encoders take a canvas as such a list of columns.
  for (int x = 0; x < kWidth; ++x) columns.push_back(cells.data() + x * kHeight);
  ARGBQUAD palette[256];
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  for (std::size_t i = 0; i < 256; ++i) {
    // ARGBQUAD starts with blue while the DAC triples start with red, so the offsets run 2, 1, 0.
    // The factor 4 gives the levels the editor uses.
    palette[i] = {static_cast<std::uint8_t>(4 * dac[3 * i + 2]),
                  static_cast<std::uint8_t>(4 * dac[3 * i + 1]),
                  static_cast<std::uint8_t>(4 * dac[3 * i]), 0};
  }
  // The expected bytes come from calling the editor's encoders directly, so a difference lies in
  // what the converter read or passed on.
  const picture_files::EncodedFile pic = picture_files::EncodePic(kWidth, kHeight, columns.data());
  const picture_files::EncodedFile bmp =
      picture_files::EncodeBmp(kWidth, kHeight, columns.data(), palette);
  ASSERT_EQ(Convert("cells.pic -o again.pic", dir()).status, 0);
  ASSERT_EQ(Convert("cells.pic -o again.bmp", dir()).status, 0);
  EXPECT_EQ(ReadFile(folder_ / "again.pic"),
            std::vector<std::uint8_t>(pic.data(), pic.data() + pic.size));
  EXPECT_EQ(ReadFile(folder_ / "again.bmp"),
            std::vector<std::uint8_t>(bmp.data(), bmp.data() + bmp.size));
  // The PIC read back from that BMP: each cell the lowest index of its
  // colour, as the editor's loader finds it.
  ASSERT_EQ(Convert("again.bmp -o third.pic", dir()).status, 0);
  std::vector<std::uint8_t> lowest = cells;
  // A BMP brought back by colour cannot tell equal entries apart, so each cell is expected as the
  // first index with the same three DAC bytes. Cell (36, 0) holds 252, which is black like entry
  // 0, and becomes 0. The search ends at the cell's own index at the latest.
  for (std::uint8_t& cell : lowest) {
    std::size_t first = 0;
    while (std::memcmp(&dac[3 * first], &dac[3 * std::size_t{cell}], 3) != 0) ++first;
    cell = static_cast<std::uint8_t>(first);
  }
  // With no repeated colour among the cells, `lowest` would equal `cells` and the comparison below
  // would say nothing about which index is chosen.
  ASSERT_NE(lowest, cells) << "the cells should include a colour that stands twice";
  // The columns are pointed at the new cells before the encoder is called again; left alone, they
  // would still give the original picture.
  for (int x = 0; x < kWidth; ++x)
    columns[static_cast<std::size_t>(x)] = lowest.data() + x * kHeight;
  const picture_files::EncodedFile third =
      picture_files::EncodePic(kWidth, kHeight, columns.data());
  EXPECT_EQ(ReadFile(folder_ / "third.pic"),
            std::vector<std::uint8_t>(third.data(), third.data() + third.size));
}

TEST_F(ConvertProgram, APngWithAspectHasTheScreenshotsPixelShapeAndPalette) {
  ASSERT_EQ(Convert("cells.pic --aspect -o aspect.png", dir()).status, 0);
  const test_support::PngImage png = test_support::ReadPngFile((folder_ / "aspect.png").string());
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
  // The full palette is wanted, including entries that no cell uses, so that an index means the
  // same colour as on the screen.
  ASSERT_EQ(png.palette.size(), 256U);
  for (int i = 0; i < 256; ++i) {
    const std::array<int, 3> want = Shot(i);
    EXPECT_EQ(png.palette[static_cast<std::size_t>(i)].red, want[0]) << i;
    EXPECT_EQ(png.palette[static_cast<std::size_t>(i)].green, want[1]) << i;
    EXPECT_EQ(png.palette[static_cast<std::size_t>(i)].blue, want[2]) << i;
  }
  EXPECT_TRUE(png.has_phys);
  // Six pixels across take the length of five down, so a pixel is 6 / 5 = 1.2 times as high as it
  // is wide. That is the shape that makes 320 x 200 fill a 4:3 screen.
  EXPECT_EQ(png.ppu_x, 6U);
  EXPECT_EQ(png.ppu_y, 5U);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Indices are compared directly, which also catches a swap between two entries of one
      // colour.
      ASSERT_EQ(png.pixels[static_cast<std::size_t>(y * kWidth + x)], CellAt(x, y));
    }
  }
}

TEST_F(ConvertProgram, WritesTheHostNameAsGivenWhateverItsCharactersAndCase) {
  // Not the editor's names: UTF-8 beyond code page 437, and a name that
  // differs from an existing file only in case is a file of its own.
  WriteText(folder_ / "low.pic", "kept");
  // The single quotes keep the name with its space as one argument. No --to is given, so the
  // capital extension must be enough to choose the format.
  ASSERT_EQ(Convert("cells.pic -o 'gr\xC3\xBCn \xE6\x97\xA5.PIC'", dir()).status, 0);
  ASSERT_EQ(Convert("cells.pic -o LOW.PIC", dir()).status, 0);
  EXPECT_EQ(ReadFile(folder_ / "gr\xC3\xBCn \xE6\x97\xA5.PIC"), ReadFile(folder_ / "cells.pic"));
  // This and the check of low.pic below need a file system that tells the two names apart by case.
  EXPECT_EQ(ReadFile(folder_ / "LOW.PIC"), ReadFile(folder_ / "cells.pic"));
  EXPECT_EQ(ReadFile(folder_ / "low.pic"), std::vector<std::uint8_t>({'k', 'e', 'p', 't'}));
}

TEST_F(ConvertProgram, StandardInputToStandardOutput) {
  // The shell does the redirecting. There is no output name to take a format from, so --to has to
  // give it.
  const ConvertRun run = Convert("- -o - --to pic < cells.pic > piped.pic", dir());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(folder_ / "piped.pic"), ReadFile(folder_ / "cells.pic"));
}

struct PaletteCase {
  std::string name;
  std::string file;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class PaletteTest : public ConvertProgram, public ::testing::WithParamInterface<PaletteCase> {};

// The 256 colours a palette file holds, read by its format's rules.
std::vector<std::array<int, 3>> ParsePalette(const std::string& file,
                                             const std::vector<std::uint8_t>& bytes) {
  std::vector<std::array<int, 3>> colours;
  const std::string text(bytes.begin(), bytes.end());
  // An .act file is bare bytes, three to a colour with no header, so 768 bytes give 256 colours.
  // It must be handled before the line reader, which would split it wherever a byte happened to be
  // a line feed.
  if (file.ends_with(".act")) {
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
      colours.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
    }
    return colours;
  }
  std::istringstream in(text);
  std::string line;
  // Header lines before the first colour: four in a .gpl, three in a .pal, none in a .hex list.
  int skip = file.ends_with(".gpl") ? 4 : file.ends_with(".pal") ? 3 : 0;
  while (std::getline(in, line)) {
    if (skip > 0) {
      --skip;
      continue;
    }
    std::array<int, 3> c{};
    if (file.ends_with(".hex")) {
      if (line.size() < 7 || line[0] != '#') continue;
      // Takes the digit pairs at positions 1, 3 and 5, just after the # sign: #FF8000 gives 255,
      // 128, 0.
      for (std::size_t k = 0; k < 3; ++k) c[k] = std::stoi(line.substr(1 + 2 * k, 2), nullptr, 16);
    } else {
      std::istringstream fields(line);
      // Reads three numbers and ignores the rest of the line, such as a colour's name.
      fields >> c[0] >> c[1] >> c[2];
    }
    colours.push_back(c);
  }
  return colours;
}

TEST_P(PaletteTest, HoldsTheScreensColoursAsScreenshotsGiveThem) {
  const PaletteCase& c = GetParam();
  const ConvertRun run = Convert("--palette " + c.file, dir());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::uint8_t> bytes = ReadFile(folder_ / c.file);
  if (c.file.ends_with(".gpl")) {
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), "GIMP Palette");
  }
  if (c.file.ends_with(".pal")) {
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "JASC-PAL");
  }
  if (c.file.ends_with(".act")) {
    EXPECT_EQ(bytes.size(), 768U);
  }
  const std::vector<std::array<int, 3>> colours = ParsePalette(c.file, bytes);
  // Stops the test on a wrong count, since the loop below indexes all 256 entries.
  ASSERT_EQ(colours.size(), 256U);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(colours[static_cast<std::size_t>(i)], Shot(i)) << i;
  // States white outright, so that a mistake in Shot, which supplies the other expected values,
  // could not hide here.
  EXPECT_EQ(colours[15], (std::array<int, 3>{255, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteTest,
    ::testing::Values(PaletteCase{"Gimp", "screen.gpl"}, PaletteCase{"Jasc", "screen.pal"},
                      PaletteCase{"Photoshop", "screen.act"}, PaletteCase{"HexList", "screen.hex"}),
    [](const ::testing::TestParamInfo<PaletteCase>& param) { return param.param.name; });

struct ThumbnailCase {
  std::string name;
  int width, height, size;
  // The longer side gets the asked size and the other follows in proportion with its fraction
  // dropped: 50 x 500 at 128 gives 50 * 128 / 500 = 12.8, so 12. Small pictures are enlarged: 37 x
  // 11 gives 128 x 38.
  int want_width, want_height;
};

void PrintTo(const ThumbnailCase& c, std::ostream* os) { *os << c.name; }

class ThumbnailTest : public ConvertProgram, public ::testing::WithParamInterface<ThumbnailCase> {};

TEST_P(ThumbnailTest, TheThumbnailersCommandGivesAPngOfTheAskedSize) {
  const ThumbnailCase& c = GetParam();
  WriteText(folder_ / "in.pic", PicText(c.width, c.height));
  // Here the output is a second plain argument after the input, without -o.
  const ConvertRun run =
      Convert("--thumbnail " + std::to_string(c.size) + " in.pic thumb.png", dir());
  ASSERT_EQ(run.status, 0) << run.err;
  const test_support::PngImage png = test_support::ReadPngFile((folder_ / "thumb.png").string());
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, static_cast<png_uint_32>(c.want_width));
  EXPECT_EQ(png.height, static_cast<png_uint_32>(c.want_height));
}

INSTANTIATE_TEST_SUITE_P(Thumbnails, ThumbnailTest,
                         ::testing::Values(ThumbnailCase{"Enlarged", 37, 11, 128, 128, 38},
                                           ThumbnailCase{"Reduced", 400, 300, 256, 256, 192},
                                           ThumbnailCase{"TallReduced", 50, 500, 128, 12, 128},
                                           ThumbnailCase{"Square", 64, 64, 128, 128, 128}),
                         [](const ::testing::TestParamInfo<ThumbnailCase>& param) {
                           return param.param.name;
                         });

TEST_F(ConvertProgram, FailuresAreNamedAndWriteNothingWhileTheOthersConvert) {
  // The extension promises a PNG but the content is text, so the name alone must not make it a
  // picture.
  WriteText(folder_ / "words.png", "these are words, not a picture\n");
  // One column more than the limit of 16383. Only one cell value follows the size, yet the message
  // must be about the size and not about missing cells.
  WriteText(folder_ / "wide.pic", "16384 1 5");
  fs::create_directory(folder_ / "out");
  // Four inputs, of which only cells.pic is good. The run goes through them all, names each
  // failure, and ends with status 1 although one picture was converted.
  const ConvertRun run = Convert("cells.pic words.png wide.pic missing.gif -d out --to png", dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("words.png: it is no picture that paint13 reads"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("wide.pic: the picture is 16384 x 1 pixels, and the largest the editor "
                         "holds is 16383 wide and 32767 high"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("missing.gif: No such file or directory"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("1 of 4 pictures converted, 3 failed"), std::string::npos) << run.err;
  // With -d the output takes the input's name with the extension of the --to format.
  EXPECT_TRUE(fs::exists(folder_ / "out/cells.png"));
  EXPECT_FALSE(fs::exists(folder_ / "out/words.png"));
  EXPECT_FALSE(fs::exists(folder_ / "out/wide.png"));
  EXPECT_FALSE(fs::exists(folder_ / "out/missing.png"));
  // Not on a terminal: no progress bar.
  EXPECT_EQ(run.err.find('['), std::string::npos) << run.err;
}

TEST_F(ConvertProgram, OnATerminalAProgressBarShowsEachPictureDone) {
  if (::access("/usr/bin/script", X_OK) != 0)
    GTEST_SKIP() << "script (util-linux) is not installed";
  fs::create_directory(folder_ / "out");
  WriteText(folder_ / "words.png", "not a picture");
  // script(1) gives the converter a terminal as its standard error and
  // copies what it shows to the file.
  const std::string command = "cd '" + dir() + "' && /usr/bin/script -q -e -c \"" +
                              PAINT13_CONVERT_EXE +
                              " cells.pic words.png cells.pic -d out --to bmp\" shown.txt "
                              ">/dev/null 2>&1";
  // The -e option makes script end with the converter's status, which is what the check for 1
  // relies on. Its own output is discarded, and only shown.txt is read.
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::vector<std::uint8_t> bytes = ReadFile(folder_ / "shown.txt");
  const std::string shown(bytes.begin(), bytes.end());
  // The count covers pictures dealt with, not pictures converted: words.png fails and the bar
  // still reaches 3/3.
  for (const char* step : {"] 1/3", "] 2/3", "] 3/3"}) {
    EXPECT_NE(shown.find(step), std::string::npos) << step << " in " << shown;
  }
  // A part-filled bar, ten marks followed by dots, must have been shown along the way and not just
  // the full one.
  EXPECT_NE(shown.find("[##########...................."), std::string::npos) << shown;
  // The failure's message starts a line of its own, and the summary ends
  // the run with the bar cleared.
  EXPECT_NE(shown.find("\rpaint13-convert: words.png: it is no picture"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("\rpaint13-convert: 2 of 3 pictures converted, 1 failed"), std::string::npos)
      << shown;
}

TEST_F(ConvertProgram, ADamagedFileLeavesTheOutputAsItWas) {
  if (!magick_) GTEST_SKIP() << "ImageMagick's convert is not installed";
  ASSERT_EQ(std::system((*magick_ + " -size 50x50 plasma:fractal '" + dir() + "/p.png'").c_str()),
            0);
  std::vector<std::uint8_t> bytes = ReadFile(folder_ / "p.png");
  // The first half keeps the PNG signature, so the file is still recognised as a PNG and the
  // failure comes while reading it. That gives a different message from a file that is no picture
  // at all.
  bytes.resize(bytes.size() / 2);
  {
    // The inner block closes the stream, which writes out its buffer, before the converter opens
    // the file.
    std::ofstream out(folder_ / "cut.png", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  // The output exists beforehand, so a converter that emptied or replaced it before the input had
  // been read in full would be caught.
  WriteText(folder_ / "kept.pic", "old content");
  const ConvertRun run = Convert("cut.png -o kept.pic", dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cut.png: a damaged PNG"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(folder_ / "kept.pic"),
            std::vector<std::uint8_t>({'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n', 't'}));
}

struct UsageCase {
  std::string name;
  std::string args;
  // Only a part of the expected text; the test looks for it anywhere in standard error.
  std::string message;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class UsageTest : public ConvertProgram, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(UsageTest, IsAUsageError) {
  const UsageCase& c = GetParam();
  const ConvertRun run = Convert(c.args, dir());
  // Status 2 sets a wrong command line apart from status 1, a picture that could not be converted.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
}

// Each command line is meant to bring out one message. The scale of 65 is one past the limit, and
// --colour comes without an output, so the unknown option has to be reported ahead of the missing
// -o.
INSTANTIATE_TEST_SUITE_P(
    Usage, UsageTest,
    ::testing::Values(
        UsageCase{"NoInput", "-o a.pic", "no INPUT given"},
        UsageCase{"NoOutput", "cells.pic", "give -o OUTPUT, or -d FOLDER --to FORMAT"},
        UsageCase{"UnknownExtension", "cells.pic -o a.xyz", "cannot tell the format"},
        UsageCase{"FolderWithoutFormat", "cells.pic -d .", "-d needs --to"},
        UsageCase{"ScaleTooLarge", "cells.pic --scale 65 -o a.png",
                  "--scale needs a whole number from 1 to 64"},
        UsageCase{"TwoInputsOneOutput", "cells.pic cells.pic -o a.png", "-o takes one INPUT"},
        UsageCase{"UnknownOption", "--colour cells.pic", "unknown option"}),
    [](const ::testing::TestParamInfo<UsageCase>& param) { return param.param.name; });

}  // namespace
