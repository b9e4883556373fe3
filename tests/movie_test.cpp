// paint13-script --movie: the session as an animated GIF, read back with
// ImageMagick (identify for the frames, their sizes and delays; convert
// for the frames themselves). The first frame is the start-up screen and
// the last the final one, both as the layout describes them, through the
// palette mode 13h loads. Skipped without ImageMagick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/vga_palette.h"
#include "support/screen_diff.h"
#include "support/script_run.h"

namespace {

using test_support::CanvasModel;
using test_support::ExpectedEditorScreen;
using test_support::ReadFile;
using test_support::RunScript;
using test_support::ScratchDir;

bool HaveImageMagick() {
  return ::access("/usr/bin/identify", X_OK) == 0 && ::access("/usr/bin/convert", X_OK) == 0;
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Each frame as identify sees it: its own size, the canvas, its place, its delay.
struct Frame {
  int w, h, canvas_w, canvas_h, x, y, delay_cs;
};

std::vector<Frame> Frames(const std::string& gif) {
  std::istringstream in(
      Output("/usr/bin/identify -format '%w %h %W %H %X %Y %T\\n' '" + gif + "' 2>/dev/null"));
  std::vector<Frame> frames;
  Frame f{};
  while (in >> f.w >> f.h >> f.canvas_w >> f.canvas_h >> f.x >> f.y >> f.delay_cs) {
    frames.push_back(f);
  }
  return frames;
}

// The screen's colours as mode 13h shows them: the default palette's 6-bit
// levels widened to 8 bits.
std::vector<std::uint8_t> AsRgb(const test_support::Screen& screen) {
  const std::array<std::uint8_t, 768> dac = pc::default_vga_palette();
  std::vector<std::uint8_t> rgb;
  for (const std::uint8_t index : screen) {
    for (int c = 0; c < 3; ++c) {
      const std::uint8_t v = dac[3u * index + c];
      rgb.push_back(static_cast<std::uint8_t>(v << 2 | v >> 4));
    }
  }
  return rgb;
}

// Every frame, drawn over the ones before it, as RGB bytes.
std::vector<std::vector<std::uint8_t>> Coalesced(const ScratchDir& dir, const std::string& gif) {
  const std::string out = (dir / "frames.rgb").string();
  std::system(("/usr/bin/convert '" + (dir / gif).string() + "' -coalesce -depth 8 'rgb:" + out +
               "' 2>/dev/null")
                  .c_str());
  const std::string bytes = ReadFile(out);
  std::vector<std::vector<std::uint8_t>> frames;
  constexpr std::size_t kFrame = 320 * 200 * 3;
  for (std::size_t at = 0; at + kFrame <= bytes.size(); at += kFrame) {
    frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + kFrame));
  }
  return frames;
}

CanvasModel Painted(std::map<std::pair<int, int>, std::uint8_t> cells) {
  CanvasModel model = CanvasModel::Filled(20, 20);
  model.cell = [cells = std::move(cells)](int cx, int cy) -> std::uint8_t {
    const auto it = cells.find({cx, cy});
    return it == cells.end() ? 15 : it->second;
  };
  return model;
}

// A pick of colour 16 + 1 on the colour bar (which draws nothing), then two
// cells painted with it: two changes of the screen.
constexpr const char* kPaintTwoCells =
    "click 259 140\n"
    "click 9 13\n"
    "click 13 13\n"
    "settle\n"
    "key E\n";

TEST(Movie, HasAFrameForEachChangeFromTheStartUpScreenToTheFinalOne) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (identify, convert) is not installed";
  ScratchDir dir;
  const auto result = RunScript(dir, kPaintTwoCells, "--movie movie.gif");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<Frame> frames = Frames((dir / "movie.gif").string());
  ASSERT_EQ(frames.size(), 3u) << "the start-up screen and one frame a painted cell";
  for (const Frame& f : frames) {
    EXPECT_EQ(f.canvas_w, 320);
    EXPECT_EQ(f.canvas_h, 200);
    EXPECT_EQ(f.delay_cs, 10) << "100 ms a change without a recorded pace";
  }
  EXPECT_EQ(frames[0].w, 320);
  EXPECT_EQ(frames[0].h, 200);
  // Only what changed: the square of cell (3, 3) at (12, 12)-(14, 14) and
  // its pixel (205, 3) in the preview.
  EXPECT_EQ(frames[2].x, 12);
  EXPECT_EQ(frames[2].y, 3);
  EXPECT_EQ(frames[2].w, 205 - 12 + 1);
  EXPECT_EQ(frames[2].h, 14 - 3 + 1);

  const auto rgb = Coalesced(dir, "movie.gif");
  ASSERT_EQ(rgb.size(), 3u);
  EXPECT_EQ(rgb.front(), AsRgb(ExpectedEditorScreen(CanvasModel::Filled(20, 20))))
      << "the first frame is the start-up screen";
  EXPECT_EQ(rgb[1], AsRgb(ExpectedEditorScreen(Painted({{{2, 3}, 17}}))));
  EXPECT_EQ(rgb.back(), AsRgb(ExpectedEditorScreen(Painted({{{2, 3}, 17}, {{3, 3}, 17}}))))
      << "the last frame is the final screen";
}

TEST(Movie, FollowsARecordedPaceWithLongPausesShortened) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (identify, convert) is not installed";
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
  const std::vector<Frame> frames = Frames((dir / "movie.gif").string());
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].delay_cs, 50);
  EXPECT_EQ(frames[1].delay_cs, 200);
  EXPECT_EQ(frames[2].delay_cs, 50);
}

TEST(Movie, AMovieThatCannotBeWrittenIsSaidBeforeTheRun) {
  ScratchDir dir;
  const auto result = RunScript(dir, "key E\n", "--movie no/such/folder/movie.gif");
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("movie.gif"), std::string::npos) << result.err;
}

}  // namespace
