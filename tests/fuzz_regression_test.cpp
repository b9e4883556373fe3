// Replays every input of the fuzz targets' seed corpora and every input that
// once made a reader or the script parser fail, through the same harnesses.
// The reader inputs are then loaded by the editor's own commands as well,
// and the decoder's verdict says what the editor must have done: a refused
// file leaves the canvas as it was (no canvas is constructed), an accepted
// one gives a newly constructed canvas of the picture's size and cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "GMODE_13/GMODE_13.h"
#include "editor/paint_class.h"
#include "editor/picture_file_commands.h"
#include "fuzz/fuzz_harnesses.h"
#include "picture_files/bmp_decoder.h"
#include "picture_files/byte_source.h"
#include "picture_files/nearest_colour.h"
#include "picture_files/pic_decoder.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "support/editor_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace pf = picture_files;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kEnterKey = 0x1C0D;
constexpr std::int16_t kNotConstructed = 99;  // a new canvas sets the painting colour to 0

// What the editor's reader must leave: the canvas shown before (`loaded`
// false), or a new canvas of width x height whose cell (cx, cy) is
// cells[cx * height + cy].
struct Expected {
  bool loaded = false;
  std::int16_t width = 0;
  std::int16_t height = 0;
  Bytes cells;
};

// Whether the editor can be asked to load it at all: a picture wider than
// a canvas ends the program, and one above the harness's bound only makes
// the replay slow.
bool Loadable(std::int16_t width, std::int16_t height) {
  return width <= PaintClass::MaxColumns &&
         static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= fuzz::kMaxCells;
}

bool ExpectBmp(const Bytes& file, Expected& expected) {
  pf::MemoryBytes bytes(file.data(), file.size());
  pf::BmpDecoder bmp(bytes);
  if (bmp.ReadHeaders()) return true;  // refused: expected.loaded stays false
  const pf::BmpHeader header = bmp.header();
  if (!Loadable(header.width, header.height)) return false;
  ARGBQUAD colours[256];
  bmp.ReadColourTable(colours);
  pf::BmpPixels pixels;
  if (bmp.ReadPixels(pixels)) return true;
  expected.loaded = true;
  expected.width = header.width;
  expected.height = header.height;
  std::uint8_t colors[256];
  pf::FindNearestColours(colours, PaintClass::Palette, colors);
  for (int cx = 0; cx < expected.width; ++cx) {
    for (int cy = 0; cy < expected.height; ++cy) {
      const std::size_t file_row = static_cast<std::size_t>(expected.height - 1 - cy);
      expected.cells.push_back(
          colors[pixels.rows.data()[file_row * pixels.stride + static_cast<std::size_t>(cx)]]);
    }
  }
  return true;
}

bool ExpectPic(const Bytes& file, Expected& expected) {
  pf::MemoryBytes bytes(file.data(), file.size());
  pf::PicDecoder pic(bytes);
  expected.loaded = !pic.ReadHeader();
  if (!expected.loaded) return true;
  expected.width = pic.width();
  expected.height = pic.height();
  if (!Loadable(expected.width, expected.height)) return false;
  expected.cells.assign(static_cast<std::size_t>(expected.width) * expected.height, 15);
  std::vector<std::uint8_t*> columns;
  for (int cx = 0; cx < expected.width; ++cx) {
    columns.push_back(expected.cells.data() + static_cast<std::size_t>(cx) * expected.height);
  }
  pic.ReadCells(columns.data());
  return true;
}

struct Target {
  const char* name;
  int (*run)(const std::uint8_t*, std::size_t);
  // Fills in what the editor's reader must do with the file; false when
  // the editor is not to be asked.
  bool (*expect)(const Bytes&, Expected&);
  void (*load)(const std::uint8_t*);
};
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }

const Target kTargets[] = {
    {"bmp_reader", fuzz::BmpReader, ExpectBmp, LoadBmpFile},
    {"pic_reader", fuzz::PicReader, ExpectPic, LoadPicFile},
    {"png_reader", fuzz::PngReader, nullptr, nullptr},
    {"gif_reader", fuzz::GifReader, nullptr, nullptr},
    {"jpeg_reader", fuzz::JpegReader, nullptr, nullptr},
    {"webp_reader", fuzz::WebpReader, nullptr, nullptr},
    {"netpbm_reader", fuzz::NetpbmReader, nullptr, nullptr},
    {"stb_reader", fuzz::StbReader, nullptr, nullptr},
    {"any_picture", fuzz::AnyPicture, nullptr, nullptr},
    {"script_parser", fuzz::ScriptParser, nullptr, nullptr},
    {"session_log", fuzz::SessionLog, nullptr, nullptr},
};

class FuzzReplay : public test_support::EditorFixture,
                   public ::testing::WithParamInterface<Target> {
 protected:
  FuzzReplay() : EditorFixture({.mouse = true, .folder = "fuzz_replay"}) {}

  // Loads `file` with the editor's reader over a 3 x 2 canvas and checks
  // the outcome against `expected`.
  void LoadInEditor(const Target& target, const Bytes& file, const Expected& expected) {
    const std::string path = PathOf("input");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    NewCanvas(3, 2);
    for (int cx = 0; cx < 3; ++cx) {
      for (int cy = 0; cy < 2; ++cy)
        Paint->Cell[cx][cy] = static_cast<std::uint8_t>(40 + cx + 3 * cy);
    }
    PaintClass::CurrentColor = kNotConstructed;
    while (pc::keys_waiting() > 0) pc::bioskey(0);
    ASSERT_TRUE(pc::push_key(kEnterKey));  // ends a message's wait

    target.load(reinterpret_cast<const std::uint8_t*>(path.c_str()));

    ASSERT_NE(Paint, nullptr);
    if (!expected.loaded) {
      EXPECT_EQ(PaintClass::CurrentColor, kNotConstructed) << "a refused file made a canvas";
      ASSERT_EQ(Paint->x, 3);
      ASSERT_EQ(Paint->y, 2);
      for (int cx = 0; cx < 3; ++cx) {
        for (int cy = 0; cy < 2; ++cy) ASSERT_EQ(Paint->Cell[cx][cy], 40 + cx + 3 * cy);
      }
      return;
    }
    EXPECT_EQ(PaintClass::CurrentColor, 0) << "an accepted file made no new canvas";
    ASSERT_EQ(Paint->x, expected.width);
    ASSERT_EQ(Paint->y, expected.height);
    for (int cx = 0; cx < expected.width; ++cx) {
      for (int cy = 0; cy < expected.height; ++cy) {
        ASSERT_EQ(Paint->Cell[cx][cy],
                  expected.cells[static_cast<std::size_t>(cx) * expected.height + cy])
            << "cell (" << cx << ", " << cy << ")";
      }
    }
  }
};

TEST_P(FuzzReplay, EveryStoredInputRunsClean) {
  const Target& target = GetParam();
  int replayed = 0;
  int loaded = 0;   // accepted files the editor loaded
  int refused = 0;  // refused files the editor turned down
  for (const char* folder : {"corpus", "regressions"}) {
    const fs::path dir = fs::path(PAINT13_FUZZ_DATA) / folder / target.name;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
      SCOPED_TRACE(entry.path().string());
      // A harness aborts on a fault it sees; the sanitizers catch the rest.
      EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
      Expected expected;
      if (target.expect != nullptr && target.expect(bytes, expected)) {
        LoadInEditor(target, bytes, expected);
        if (HasFatalFailure()) return;
        ++(expected.loaded ? loaded : refused);
      }
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no stored inputs for " << target.name;
  if (target.expect != nullptr) {
    // The stored inputs hold both kinds, so both comparisons are made.
    EXPECT_GT(loaded, 0) << "no stored input loads";
    EXPECT_GT(refused, 0) << "no stored input is refused";
  }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& target) { return std::string(target.param.name); });

}  // namespace
