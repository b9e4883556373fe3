// paint13-script --movie: the session as an animated GIF, read back with
// giflib and composited as a GIF viewer does (each image drawn over the
// canvas through its transparency, then disposed of as its control block
// says). A frame shown is the canvas after an image with a delay; the
// images before it with no delay are shown for no time. The first frame is
// the start-up screen and the last the final one, both as the layout
// describes them, through the palette mode 13h loads; every frame is the
// screen of the session at its time, with its delay.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frontends/script/gif_movie.h"
#include "platform/machine.h"
#include "platform/vga_palette.h"
#include "support/prompt_screens.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::ReadDump;
using test_support::RunScript;
using test_support::ScratchDir;
using test_support::Screen;

using Dac = std::array<std::uint8_t, 768>;
using Rgb = std::vector<std::uint8_t>;

// --- Reading a GIF back --------------------------------------------------------

struct Image {
  int left, top, width, height;
  int delay_cs;
  int transparent;  // NO_TRANSPARENT_COLOR when none
  int disposal;
  bool own_palette;
  std::vector<GifColorType> palette;  // the image's or the global one
  std::vector<std::uint8_t> pixels;   // row after row
};

struct Shown {
  Rgb rgb;  // 320 x 200 x 3
  int delay_cs;
  std::size_t first_image;  // the images drawn for it
  std::size_t images;
};

struct Movie {
  bool read = false;
  int width = 0;
  int height = 0;
  std::vector<Image> images;
  std::vector<Shown> frames;
  // For each image, the canvas before it was drawn.
  std::vector<Rgb> before_image;
};

std::vector<GifColorType> Colours(const ColorMapObject* map) {
  if (map == nullptr) return {};
  return {map->Colors, map->Colors + map->ColorCount};
}

Movie ReadMovie(const std::filesystem::path& path) {
  Movie movie;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << path << ": " << GifErrorString(error);
    return movie;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    ADD_FAILURE() << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return movie;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  const std::vector<GifColorType> global = Colours(gif->SColorMap);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    const GifImageDesc& d = saved.ImageDesc;
    Image image{};
    image.left = d.Left;
    image.top = d.Top;
    image.width = d.Width;
    image.height = d.Height;
    image.delay_cs = gcb.DelayTime;
    image.transparent = gcb.TransparentColor;
    image.disposal = gcb.DisposalMode;
    image.own_palette = d.ColorMap != nullptr;
    image.palette = d.ColorMap != nullptr ? Colours(d.ColorMap) : global;
    image.pixels.assign(saved.RasterBits,
                        saved.RasterBits + static_cast<std::ptrdiff_t>(d.Width) * d.Height);
    movie.images.push_back(std::move(image));
  }
  GifColorType background{0, 0, 0};
  if (gif->SBackGroundColor < static_cast<int>(global.size())) {
    background = global[static_cast<std::size_t>(gif->SBackGroundColor)];
  }
  DGifCloseFile(gif, &error);

  // Composited as a viewer does.
  Rgb canvas(static_cast<std::size_t>(movie.width) * movie.height * 3);
  for (std::size_t p = 0; p < canvas.size(); p += 3) {
    canvas[p] = background.Red;
    canvas[p + 1] = background.Green;
    canvas[p + 2] = background.Blue;
  }
  std::size_t first = 0;
  for (std::size_t i = 0; i < movie.images.size(); ++i) {
    const Image& image = movie.images[i];
    movie.before_image.push_back(canvas);
    const Rgb previous = canvas;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const int index = image.pixels[static_cast<std::size_t>(y * image.width + x)];
        const int cx = image.left + x;
        const int cy = image.top + y;
        if (index == image.transparent || cx >= movie.width || cy >= movie.height) continue;
        if (index >= static_cast<int>(image.palette.size())) {
          ADD_FAILURE() << "image " << i << ": index " << index << " past its palette";
          continue;
        }
        const GifColorType& c = image.palette[static_cast<std::size_t>(index)];
        std::uint8_t* out = &canvas[static_cast<std::size_t>(cy * movie.width + cx) * 3];
        out[0] = c.Red;
        out[1] = c.Green;
        out[2] = c.Blue;
      }
    }
    if (image.delay_cs > 0 || i + 1 == movie.images.size()) {
      movie.frames.push_back({canvas, image.delay_cs, first, i + 1 - first});
      first = i + 1;
    }
    if (image.disposal == DISPOSE_PREVIOUS) canvas = previous;
    if (image.disposal == DISPOSE_BACKGROUND) {
      for (int y = image.top; y < std::min(image.top + image.height, movie.height); ++y) {
        for (int x = image.left; x < std::min(image.left + image.width, movie.width); ++x) {
          std::uint8_t* out = &canvas[static_cast<std::size_t>(y * movie.width + x) * 3];
          out[0] = background.Red;
          out[1] = background.Green;
          out[2] = background.Blue;
        }
      }
    }
  }
  movie.read = true;
  return movie;
}

// --- Expected frames -------------------------------------------------------------

// The screen's colours through `dac`: its 6-bit levels widened to 8 bits.
Rgb AsRgb(const Screen& screen, const Dac& dac = pc::default_vga_palette()) {
  Rgb rgb;
  rgb.reserve(screen.size() * 3);
  for (const std::uint8_t index : screen) {
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t v = dac[3u * index + c];
      rgb.push_back(static_cast<std::uint8_t>(v << 2 | v >> 4));
    }
  }
  return rgb;
}

// Where two RGB frames first differ, for messages.
::testing::AssertionResult SameRgb(const Rgb& expected, const Rgb& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
  }
  for (std::size_t p = 0; p < expected.size(); p += 3) {
    if (!std::equal(&expected[p], &expected[p] + 3, &actual[p])) {
      const std::size_t pixel = p / 3;
      return ::testing::AssertionFailure()
             << "first difference at (" << pixel % 320 << ", " << pixel / 320 << "): expected "
             << int{expected[p]} << "," << int{expected[p + 1]} << "," << int{expected[p + 2]}
             << ", got " << int{actual[p]} << "," << int{actual[p + 1]} << ","
             << int{actual[p + 2]};
    }
  }
  return ::testing::AssertionSuccess();
}

CanvasModel Painted(std::map<std::pair<int, int>, std::uint8_t> cells, int x = 20, int y = 20) {
  CanvasModel model = CanvasModel::Filled(x, y);
  model.cell = [cells = std::move(cells)](int cx, int cy) -> std::uint8_t {
    const auto it = cells.find({cx, cy});
    return it == cells.end() ? 15 : it->second;
  };
  return model;
}

// --- The movie written in this process, from screens made here ------------------

// A screen of the session at a time: what the program's polls see.
struct Step {
  std::uint64_t ms;
  Screen screen;
  Dac dac;
};

// The frames the movie shows for `steps` (paced): a screen seen in a later
// hundredth of a second than the open frame's start begins a new frame;
// one seen in the same hundredth replaces the open frame's screen; pauses
// longer than 2 s are shortened to 2 s; the last frame is held as long as
// the session went on after it, 0.1 s to 2 s.
struct ExpectedFrame {
  Screen screen;
  Dac dac;
  int delay_cs;
};

std::vector<ExpectedFrame> ExpectedFrames(const std::vector<Step>& steps) {
  std::vector<ExpectedFrame> frames;
  std::uint64_t movie_ms = 0;
  std::uint64_t last_ms = 0;
  std::uint64_t open_cs = 0;
  for (const Step& s : steps) {
    if (s.ms > last_ms) movie_ms += std::min<std::uint64_t>(s.ms - last_ms, 2000);
    last_ms = std::max(last_ms, s.ms);
    const std::uint64_t cs = movie_ms / 10;
    if (frames.empty()) {
      frames.push_back({s.screen, s.dac, 0});
      open_cs = cs;
      continue;
    }
    ExpectedFrame& open = frames.back();
    if (open.screen == s.screen && open.dac == s.dac) continue;
    if (cs > open_cs) {
      open.delay_cs = static_cast<int>(cs - open_cs);
      frames.push_back({s.screen, s.dac, 0});
      open_cs = cs;
    } else {
      open.screen = s.screen;
      open.dac = s.dac;
    }
  }
  frames.back().delay_cs =
      static_cast<int>(std::clamp<std::uint64_t>(movie_ms / 10 - open_cs, 10, 200));
  return frames;
}

// Writes `steps` as a paced movie, each step polled three times.
void WriteMovie(const std::filesystem::path& path, const std::vector<Step>& steps) {
  auto m = std::make_unique<pc::Machine>();
  m->mode = pc::VideoMode::Vga256;
  script::GifMovie movie(true);
  std::string error;
  ASSERT_TRUE(movie.open(path.string(), &error)) << error;
  for (const Step& s : steps) {
    std::copy(s.screen.begin(), s.screen.end(), m->vram.begin());
    ++m->display_generation;  // as the machine counts a write of display memory
    m->dac = s.dac;
    for (int k = 0; k < 3; ++k) movie.poll(*m, s.ms);
  }
  ASSERT_TRUE(movie.close(&error)) << error;
}

// Checks that the movie shows exactly the expected frames, and that every
// pixel an image leaves transparent is one whose colour its frame keeps.
void ExpectFrames(const Movie& movie, const std::vector<ExpectedFrame>& expected) {
  ASSERT_TRUE(movie.read);
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.height, 200);
  ASSERT_EQ(movie.frames.size(), expected.size());
  for (std::size_t f = 0; f < expected.size(); ++f) {
    const Rgb rgb = AsRgb(expected[f].screen, expected[f].dac);
    EXPECT_TRUE(SameRgb(rgb, movie.frames[f].rgb)) << "frame " << f;
    EXPECT_EQ(movie.frames[f].delay_cs, expected[f].delay_cs) << "frame " << f;
    const Shown& shown = movie.frames[f];
    for (std::size_t i = shown.first_image; i < shown.first_image + shown.images; ++i) {
      const Image& image = movie.images[i];
      if (i + 1 < shown.first_image + shown.images) {
        EXPECT_EQ(image.delay_cs, 0) << "image " << i << " is not its frame's last";
      }
      if (image.transparent == NO_TRANSPARENT_COLOR) continue;
      const Rgb& before = movie.before_image[i];
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          if (image.pixels[static_cast<std::size_t>(y * image.width + x)] != image.transparent) {
            continue;
          }
          const std::size_t p =
              static_cast<std::size_t>((image.top + y) * 320 + image.left + x) * 3;
          ASSERT_TRUE(std::equal(&rgb[p], &rgb[p] + 3, &before[p]))
              << "image " << i << " leaves (" << image.left + x << ", " << image.top + y
              << ") transparent, where frame " << f << " has another colour";
        }
      }
    }
  }
}

// A session made of the editor's screens as the layout gives them: cells
// painted one by one, a New prompt typed into, a new canvas, a change and
// its undoing within a hundredth of a second, a long pause, a DAC that
// changes and changes back, and a block of all 256 colours.
std::vector<Step> MadeSession() {
  std::mt19937 rng(5);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Dac vga = pc::default_vga_palette();
  std::vector<Step> steps;
  std::uint64_t ms = 0;
  const auto add = [&](const Screen& screen, const Dac& dac = pc::default_vga_palette(),
                       std::uint64_t after = 0) {
    ms += after != 0 ? after : 30 + static_cast<std::uint64_t>(pick(400));
    steps.push_back({ms, screen, dac});
  };
  std::map<std::pair<int, int>, std::uint8_t> cells;
  add(ExpectedEditorScreen(Painted(cells)));
  for (int i = 0; i < 25; ++i) {
    cells[{pick(20), pick(20)}] = static_cast<std::uint8_t>(pick(256));
    add(ExpectedEditorScreen(Painted(cells)));
  }
  const Screen painted = steps.back().screen;
  add(test_support::WithPrompt(painted, "Width"));
  add(test_support::WithPrompt(painted, "Width", "1"));
  add(test_support::WithPrompt(painted, "Width", "12"));
  add(test_support::WithPrompt(painted, "Height"));
  add(test_support::WithPrompt(painted, "Height", "3"));
  add(test_support::WithPrompt(painted, "Height", "30"));
  cells.clear();
  add(ExpectedEditorScreen(Painted(cells, 12, 30)));
  for (int i = 0; i < 10; ++i) {
    cells[{pick(12), pick(30)}] = static_cast<std::uint8_t>(pick(256));
    add(ExpectedEditorScreen(Painted(cells, 12, 30)));
  }
  // Changed and changed back within the same hundredth, then a pause of 6 s.
  const Screen kept = steps.back().screen;
  Screen blip = kept;
  test_support::FillRect(blip, 100, 100, 110, 110, 9);
  add(blip, vga, 3);
  add(kept, vga, 3);
  cells[{0, 0}] = 40;
  add(ExpectedEditorScreen(Painted(cells, 12, 30)), vga, 6000);
  // Colour 15 turns red, then back.
  Dac red = vga;
  red[3 * 15] = 63;
  red[3 * 15 + 1] = 0;
  red[3 * 15 + 2] = 0;
  add(steps.back().screen, red);
  for (int i = 0; i < 4; ++i) {
    cells[{pick(12), pick(30)}] = static_cast<std::uint8_t>(i % 2 == 0 ? 15 : pick(256));
    add(ExpectedEditorScreen(Painted(cells, 12, 30)), red);
  }
  add(steps.back().screen);
  // Every colour in one block, each pixel changed, with unchanged pixels
  // beside them inside its rectangle.
  Screen all = steps.back().screen;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      all[static_cast<std::size_t>((120 + y) * 320 + 100 + x)] =
          static_cast<std::uint8_t>(x + 16 * y);
    }
  }
  for (int x = 0; x < 16; x += 2) all[static_cast<std::size_t>(136 * 320 + 100 + x)] ^= 1;
  add(all);
  return steps;
}

TEST(MovieFrames, AreTheScreensOfTheSessionFrameByFrame) {
  ScratchDir dir;
  const std::vector<Step> steps = MadeSession();
  WriteMovie(dir / "movie.gif", steps);
  const Movie movie = ReadMovie(dir / "movie.gif");
  ExpectFrames(movie, ExpectedFrames(steps));
  // The test's own sense: the session has changes in the same hundredth
  // and a pause, so its frames are fewer than its steps.
  EXPECT_LT(movie.frames.size(), steps.size());
  EXPECT_EQ(movie.images.size(), movie.frames.size())
      << "one image a frame, so that every viewer keeps the session's pace";
}

TEST(MovieFrames, FarApartChangesAreOneImageWithTheRestTransparent) {
  ScratchDir dir;
  const Screen start = ExpectedEditorScreen(Painted({}));
  const Screen painted = ExpectedEditorScreen(Painted({{{3, 3}, 17}}));
  Screen near = painted;
  test_support::PutPixel(near, 20, 20, 9);
  test_support::PutPixel(near, 22, 21, 9);
  const Dac vga = pc::default_vga_palette();
  const std::vector<Step> steps = {{0, start, vga}, {500, painted, vga}, {700, near, vga}};
  WriteMovie(dir / "movie.gif", steps);
  const Movie movie = ReadMovie(dir / "movie.gif");
  ExpectFrames(movie, ExpectedFrames(steps));
  ASSERT_EQ(movie.frames.size(), 3u);

  // The painted cell (3, 3), the square (12, 12)-(14, 14), and its pixel
  // (205, 3) in the preview: one image around both, the frame's delay on
  // it, what lies between them transparent or as it was.
  const Shown& paint = movie.frames[1];
  ASSERT_EQ(paint.images, 1u);
  const Image& both_parts = movie.images[paint.first_image];
  EXPECT_EQ(std::make_pair(both_parts.left, both_parts.top), std::make_pair(12, 3));
  EXPECT_EQ(std::make_pair(both_parts.width, both_parts.height), std::make_pair(194, 12));
  EXPECT_EQ(both_parts.delay_cs, 20);
  ASSERT_NE(both_parts.transparent, NO_TRANSPARENT_COLOR);
  EXPECT_GT(std::count(both_parts.pixels.begin(), both_parts.pixels.end(), both_parts.transparent),
            194 * 12 / 2);

  // Two pixels two apart: one image, the pixels between them transparent.
  const Shown& pair = movie.frames[2];
  ASSERT_EQ(pair.images, 1u);
  const Image& both = movie.images[pair.first_image];
  EXPECT_EQ(std::make_pair(both.left, both.top), std::make_pair(20, 20));
  EXPECT_EQ(std::make_pair(both.width, both.height), std::make_pair(3, 2));
  ASSERT_NE(both.transparent, NO_TRANSPARENT_COLOR);
  EXPECT_EQ(std::count(both.pixels.begin(), both.pixels.end(), both.transparent), 4);
}

TEST(MovieFrames, AnImageWhoseChangesTakeEveryColourHasNoTransparentIndex) {
  ScratchDir dir;
  // A block of every colour, each pixel of it one more than it becomes.
  Screen start = ExpectedEditorScreen(Painted({}));
  Screen all = start;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const std::size_t at = static_cast<std::size_t>((100 + y) * 320 + 100 + x);
      all[at] = static_cast<std::uint8_t>(x + 16 * y);
      start[at] = static_cast<std::uint8_t>(all[at] + 1);
    }
  }
  // Unchanged pixels inside the block's rectangle: in a row below it,
  // every other pixel changes.
  for (int x = 0; x < 16; x += 2) all[static_cast<std::size_t>(116 * 320 + 100 + x)] ^= 1;
  const Dac vga = pc::default_vga_palette();
  const std::vector<Step> steps = {{0, start, vga}, {500, all, vga}};
  WriteMovie(dir / "movie.gif", steps);
  const Movie movie = ReadMovie(dir / "movie.gif");
  ExpectFrames(movie, ExpectedFrames(steps));
  ASSERT_EQ(movie.frames.size(), 2u);
  ASSERT_EQ(movie.frames[1].images, 1u);
  const Image& block = movie.images[movie.frames[1].first_image];
  EXPECT_EQ(std::make_pair(block.left, block.top), std::make_pair(100, 100));
  EXPECT_EQ(std::make_pair(block.width, block.height), std::make_pair(16, 17));
  EXPECT_EQ(block.transparent, NO_TRANSPARENT_COLOR) << "no colour is left for it";
}

// Checks that each image leaves transparent exactly the pixels the rule
// says, a row at a time from its left: a changed pixel is written, an
// unchanged one is written while it goes on the colour last written to
// its left, and is transparent otherwise. One image a frame, all under one
// palette.
void ExpectMarking(const Movie& movie, const std::vector<ExpectedFrame>& expected) {
  ASSERT_EQ(movie.images.size(), expected.size());
  for (std::size_t f = 1; f < expected.size(); ++f) {
    const Image& image = movie.images[f];
    if (image.transparent == NO_TRANSPARENT_COLOR) continue;
    const Screen& now = expected[f].screen;
    const Screen& before = expected[f - 1].screen;
    for (int y = 0; y < image.height; ++y) {
      int last = -1;  // the colour last written in the row; -1 for none
      for (int x = 0; x < image.width; ++x) {
        const std::size_t at = static_cast<std::size_t>((image.top + y) * 320 + image.left + x);
        const bool written = now[at] != before[at] || now[at] == last;
        last = written ? now[at] : -1;
        const bool transparent =
            image.pixels[static_cast<std::size_t>(y * image.width + x)] == image.transparent;
        ASSERT_EQ(transparent, !written)
            << "image " << f << " at (" << image.left + x << ", " << image.top + y << ")";
      }
    }
  }
}

// Images at the edges: a pixel at either corner of the screen, a change of
// every pixel, and small changes in rectangles of every width from 1 to
// 24 at every offset from a word of 8, among runs of colours, some of the
// changes going on into the run to their right.
TEST(MovieFrames, ImagesOfOnePixelOfTheWholeScreenAndOfEveryWidthKeepTheirFrames) {
  std::mt19937 rng(11);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Dac vga = pc::default_vga_palette();
  Screen screen{};
  for (std::size_t at = 0; at < screen.size();) {
    const auto colour = static_cast<std::uint8_t>(pick(31));
    for (int n = 1 + pick(40); n > 0 && at < screen.size(); --n) screen[at++] = colour;
  }
  std::vector<Step> steps;
  std::uint64_t ms = 0;
  const auto add = [&] {
    ms += 50;
    steps.push_back({ms, screen, vga});
  };
  add();
  screen.front() ^= 1;
  add();
  screen.back() ^= 1;
  add();
  for (std::uint8_t& p : screen) p = static_cast<std::uint8_t>((p + 1) % 31);
  add();
  for (int k = 0; k < 48; ++k) {
    const int width = 1 + k % 24;
    const int left = 8 * pick(36) + k % 8;
    const int top = pick(190);
    const int height = 1 + pick(10);
    for (int n = 1 + pick(4); n > 0; --n) {
      const std::size_t at =
          static_cast<std::size_t>((top + pick(height)) * 320 + left + pick(width));
      if (pick(2) == 0 && at + 1 < screen.size() && screen[at + 1] != screen[at]) {
        screen[at] = screen[at + 1];
      } else {
        screen[at] = static_cast<std::uint8_t>((screen[at] + 1 + pick(30)) % 31);
      }
    }
    add();
  }
  ScratchDir dir;
  WriteMovie(dir / "movie.gif", steps);
  const Movie movie = ReadMovie(dir / "movie.gif");
  const std::vector<ExpectedFrame> expected = ExpectedFrames(steps);
  ExpectFrames(movie, expected);
  ExpectMarking(movie, expected);
  ASSERT_GT(movie.images.size(), 40u);
  for (const std::size_t corner : {1u, 2u}) {
    const Image& pixel = movie.images[corner];
    EXPECT_EQ(std::make_pair(pixel.width, pixel.height), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(pixel.left, pixel.top),
              corner == 1 ? std::make_pair(0, 0) : std::make_pair(319, 199));
  }
  const Image& whole = movie.images[3];
  EXPECT_EQ(std::make_tuple(whole.left, whole.top, whole.width, whole.height),
            std::make_tuple(0, 0, 320, 200));
  EXPECT_EQ(std::count(whole.pixels.begin(), whole.pixels.end(), whole.transparent), 0)
      << "every pixel changed";
}

// --- The movie of a run of the headless runner ------------------------------------

// A pick of colour 16 + 1 on the colour bar (which draws nothing), then two
// cells painted with it: two changes of the screen.
constexpr const char* kPaintTwoCells =
    "click 259 140\n"
    "click 9 13\n"
    "click 13 13\n"
    "settle\n"
    "key E\n";

TEST(Movie, HasAFrameForEachChangeFromTheStartUpScreenToTheFinalOne) {
  ScratchDir dir;
  const auto result = RunScript(dir, kPaintTwoCells, "--movie movie.gif");
  ASSERT_EQ(result.status, 0) << result.err;
  const Movie movie = ReadMovie(dir / "movie.gif");
  ASSERT_TRUE(movie.read);
  EXPECT_EQ(movie.width, 320);
  EXPECT_EQ(movie.height, 200);
  ASSERT_EQ(movie.frames.size(), 3u) << "the start-up screen and one frame a painted cell";
  for (const Shown& f : movie.frames) {
    EXPECT_EQ(f.delay_cs, 10) << "100 ms a change without a recorded pace";
  }
  const Image& first = movie.images.front();
  EXPECT_EQ(std::make_pair(first.width, first.height), std::make_pair(320, 200));
  // Only around what changed: the square of cell (3, 3) at (12, 12)-(14, 14)
  // and its pixel (205, 3) in the preview, in one image.
  const Shown& last = movie.frames[2];
  ASSERT_EQ(last.images, 1u);
  const Image& changed = movie.images[last.first_image];
  EXPECT_EQ(std::make_pair(changed.left, changed.top), std::make_pair(12, 3));
  EXPECT_EQ(std::make_pair(changed.width, changed.height), std::make_pair(194, 12));

  EXPECT_TRUE(
      SameRgb(AsRgb(ExpectedEditorScreen(CanvasModel::Filled(20, 20))), movie.frames.front().rgb))
      << "the first frame is the start-up screen";
  EXPECT_TRUE(SameRgb(AsRgb(ExpectedEditorScreen(Painted({{{2, 3}, 17}}))), movie.frames[1].rgb));
  EXPECT_TRUE(SameRgb(AsRgb(ExpectedEditorScreen(Painted({{{2, 3}, 17}, {{3, 3}, 17}}))),
                      movie.frames.back().rgb))
      << "the last frame is the final screen";
}

TEST(Movie, FollowsARecordedPaceWithLongPausesShortened) {
  ScratchDir dir;
  // Changes at 0.5 s and at 6.5 s, the end at 7 s: the pause of 6 s
  // between them shows for 2 s.
  const auto result = RunScript(dir,
                                "# t=0\nclick 259 140\npasses 3\n"
                                "# t=500\nclick 9 13\npasses 3\n"
                                "# t=6500\nclick 13 13\npasses 3\n"
                                "# t=7000\nkey E\n",
                                "--movie=movie.gif");
  ASSERT_EQ(result.status, 0) << result.err;
  const Movie movie = ReadMovie(dir / "movie.gif");
  ASSERT_EQ(movie.frames.size(), 3u);
  EXPECT_EQ(movie.frames[0].delay_cs, 50);
  EXPECT_EQ(movie.frames[1].delay_cs, 200);
  EXPECT_EQ(movie.frames[2].delay_cs, 50);
}

// A session of clicks on cells and both colour bars and New with typed
// sizes, each event followed by a dump of the screen: the frames are those
// screens, in their order, one frame a change (no pace: 100 ms each).
TEST(Movie, ItsFramesAreTheDumpedScreensOfARun) {
  std::mt19937 rng(17);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string script;
  int dumps = 0;
  const auto event = [&](const std::string& line) {
    script += line + "\ndump d" + std::to_string(dumps++) + ".bin\n";
  };
  event("settle");
  for (int i = 0; i < 40; ++i) {
    const int r = pick(10);
    if (r < 6) {
      event("click " + std::to_string(4 * pick(20) + 1) + " " + std::to_string(4 * pick(20) + 1));
    } else if (r < 8) {
      event("click " + std::to_string(255 + pick(64)) + " " + std::to_string(135 + pick(64)));
    } else if (r < 9) {
      event("click " + std::to_string(256 + pick(63)) + " " + std::to_string(72 + pick(63)));
    } else {
      event("key n");
      event("key " + std::to_string(1 + pick(9)));
      event("key Enter");
      event("key " + std::to_string(1 + pick(9)));
      event("key Enter");
    }
  }
  script += "key E\n";
  ScratchDir dir;
  const auto result = RunScript(dir, script, "--movie movie.gif");
  ASSERT_EQ(result.status, 0) << result.err;
  const Movie movie = ReadMovie(dir / "movie.gif");
  ASSERT_TRUE(movie.read);
  std::vector<Rgb> screens;
  for (int d = 0; d < dumps; ++d) {
    const Rgb rgb = AsRgb(ReadDump(dir / ("d" + std::to_string(d) + ".bin")));
    if (screens.empty() || screens.back() != rgb) screens.push_back(rgb);
  }
  ASSERT_GT(screens.size(), 20u) << "the session changes the screen";
  // Each dumped screen is a frame, after the frame of the one before it.
  std::size_t f = 0;
  for (std::size_t s = 0; s < screens.size(); ++s) {
    while (f < movie.frames.size() && movie.frames[f].rgb != screens[s]) ++f;
    ASSERT_LT(f, movie.frames.size()) << "dumped screen " << s << " is no frame after the last";
  }
  EXPECT_EQ(movie.frames.back().rgb, screens.back()) << "the last frame is the final screen";
  for (const Shown& shown : movie.frames) EXPECT_EQ(shown.delay_cs, 10);
}

// A paced session of clicks on cells and on the colour bar, with --movie.
void WritePaintingMovie(const ScratchDir& dir) {
  std::string script;
  std::mt19937 rng(23);
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int t = 0;
  for (int i = 0; i < 60; ++i) {
    t += 40 + pick(300);
    const bool bar = pick(5) == 0;
    script += "# t=" + std::to_string(t) + "\nclick " +
              (bar ? std::to_string(255 + pick(64)) + " " + std::to_string(135 + pick(64))
                   : std::to_string(4 * pick(20) + 1) + " " + std::to_string(4 * pick(20) + 1)) +
              "\npasses 2\n";
  }
  script += "key E\n";
  const auto result = RunScript(dir, script, "--movie movie.gif");
  ASSERT_EQ(result.status, 0) << result.err;
}

// ImageMagick, another GIF reader, composites every image of the movie
// into a whole frame (-coalesce): at each image with a delay, the frame
// read here.
TEST(Movie, AnotherReaderSeesTheSameFrames) {
  if (::access("/usr/bin/convert", X_OK) != 0) GTEST_SKIP() << "ImageMagick is not installed";
  ScratchDir dir;
  WritePaintingMovie(dir);
  const Movie ours = ReadMovie(dir / "movie.gif");
  ASSERT_TRUE(ours.read);
  ASSERT_FALSE(ours.frames.empty());
  const std::string out = (dir / "frames.rgb").string();
  const std::string command = "/usr/bin/convert '" + (dir / "movie.gif").string() +
                              "' -coalesce -depth 8 'rgb:" + out + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = test_support::ReadFile(out);
  constexpr std::size_t kFrame = 320 * 200 * 3;
  ASSERT_EQ(bytes.size(), ours.images.size() * kFrame) << "a whole frame for each image";
  for (std::size_t f = 0; f < ours.frames.size(); ++f) {
    const std::size_t image = ours.frames[f].first_image + ours.frames[f].images - 1;
    const Rgb theirs(bytes.begin() + static_cast<std::ptrdiff_t>(image * kFrame),
                     bytes.begin() + static_cast<std::ptrdiff_t>((image + 1) * kFrame));
    EXPECT_TRUE(SameRgb(theirs, ours.frames[f].rgb)) << "frame " << f;
  }
}

// gifsicle composites the movie and writes it again its own way (-O3):
// the same frames with the same delays.
TEST(Movie, AnotherWriterKeepsItsFrames) {
  if (::access("/usr/bin/gifsicle", X_OK) != 0) GTEST_SKIP() << "gifsicle is not installed";
  ScratchDir dir;
  WritePaintingMovie(dir);
  const std::string command = "/usr/bin/gifsicle -O3 '" + (dir / "movie.gif").string() + "' -o '" +
                              (dir / "again.gif").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const Movie ours = ReadMovie(dir / "movie.gif");
  const Movie again = ReadMovie(dir / "again.gif");
  ASSERT_TRUE(ours.read);
  ASSERT_TRUE(again.read);
  ASSERT_EQ(again.frames.size(), ours.frames.size());
  for (std::size_t f = 0; f < ours.frames.size(); ++f) {
    EXPECT_TRUE(SameRgb(again.frames[f].rgb, ours.frames[f].rgb)) << "frame " << f;
    EXPECT_EQ(again.frames[f].delay_cs, ours.frames[f].delay_cs) << "frame " << f;
  }
}

TEST(Movie, AMovieThatCannotBeWrittenIsSaidBeforeTheRun) {
  ScratchDir dir;
  const auto result = RunScript(dir, "key E\n", "--movie no/such/folder/movie.gif");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("movie.gif"), std::string::npos) << result.err;
}

}  // namespace
