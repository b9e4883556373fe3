// The runner as a process, driving the real editor: its exit status and
// what it says on stderr.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/script_run.h"

namespace {

using test_support::ReadFile;
using test_support::RunScript;
using test_support::ScratchDir;

TEST(ScriptProcess, ExitStatusAndMessages) {
  struct Case {
    const char* script;
    int status;
    const char* message;  // what stderr must contain; nothing at all when empty
  };
  const Case cases[] = {
      {"# start\nsettle\n\nclick 400 10\n", 2, "script: line 4: "},
      {"passes 2\n", 2, "script: ended while the editor still runs"},
      {"", 2, "script: ended while the editor still runs"},
      {"key E\n", 0, ""},
      {"hold Esc\npasses 1\n", 0, "script: editor ended; line 2 not run"},
      {"key e\npasses 3\n# more\nmove 1 1\n", 0, "script: editor ended; lines 2-4 not run"},
      {"shot no/such/dir/a.png\n", 2,
       "script: line 1: cannot write no/such/dir/a.png: No such file or directory"},
      {"settle\ndump .\n", 2, "script: line 2: cannot write .: "},
      {"settle\ntype caf\xE2\x82\xAC.pic\n", 2,
       "script: line 2: type: '\xE2\x82\xAC' (U+20AC) is not a character of code page 437"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A new folder for each case, so that no case finds files left by the one before.
    ScratchDir dir;
    const auto result = RunScript(dir, c.script);
    EXPECT_EQ(result.status, c.status);
    // An empty message demands silence. Searching for an empty string would succeed on any output
    // and prove nothing.
    if (*c.message == '\0') {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
  }
}

// A movie that cannot be written ends the run with status 1 and says why:
// a full disk, and a pipe whose reader goes away after one byte (the movie
// is larger than a pipe holds, so the runner writes after the reader has
// gone; that write once ended it unseen with SIGPIPE).
TEST(ScriptProcess, AMovieThatCannotBeWrittenEndsWithStatusOne) {
  // 60 new canvases, 40 x 40 and 3 x 3 in turn, each a screen of its own.
  std::string script;
  for (int i = 0; i < 60; ++i) {
    const std::string size = i % 2 == 0 ? "4\nkey 0" : "3";
    const std::string typed = "key " + size + "\nkey Enter\n";
    script += "key N\nsettle\n" + typed + "settle\n" + typed + "settle\n";
  }
  script += "key E\n";
  struct Case {
    const char* name;
    const char* movie;
    const char* reason;
  };
  for (const Case& c : {Case{"full disk", "/dev/full", "No space left on device"},
                        Case{"reader gone", "movie.fifo", "Broken pipe"}}) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.movie[0] != '/') {
      ASSERT_EQ(::mkfifo((dir / c.movie).c_str(), 0600), 0);
      const std::string reader =
          "timeout 60 head -c 1 '" + (dir / c.movie).string() + "' >/dev/null &";
      ASSERT_EQ(std::system(reader.c_str()), 0);
    }
    const auto result = RunScript(dir, script, std::string("--movie ") + c.movie);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(std::string("script: cannot write ") + c.movie + ": "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
  }
}

TEST(ScriptProcess, ArgumentsOtherThanOneReadableScript) {
  ScratchDir dir;
  // No argument, two arguments, and one argument that names no file.
  const char* const cases[] = {"", "a.script b.script", "missing.script"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    // PAINT13_SCRIPT_EXE is joined to the literals beside it by the compiler, so it has to be
    // defined as a string literal.
    const std::string command = "cd '" + dir.path().string() + "' && '" PAINT13_SCRIPT_EXE "' " +
                                args + " >/dev/null 2>err.txt";
    const int raw = std::system(command.c_str());
    // The exit code has a meaning only if the process ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    const std::string err = ReadFile(dir / "err.txt");
    // The first letter picks the message: only missing.script begins with m, and the empty case
    // reads its terminating zero.
    const std::string expected = *args == 'm' ? "script: cannot read missing.script"
                                              : "Usage: paint13-script [OPTION]... SCRIPT";
    EXPECT_NE(err.find(expected), std::string::npos) << err;
  }
}

TEST(ScriptProcess, AMalformedLineStopsTheScriptBeforeTheEditorStarts) {
  ScratchDir dir;
  // The dump stands before the bad third line. A runner that parsed as it went would have written
  // early.bin by then, so the missing file shows that the whole script is checked first.
  EXPECT_EQ(RunScript(dir, "dump early.bin\nkey E\nmove 1\n").status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "early.bin"));
}

// The pixel indices of an 8-bit indexed PNG of the screen's size; empty
// for any other file.
void read_indices(std::FILE* file, std::vector<std::uint8_t>* pixels) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Errors raised by the libpng calls below jump back to this point, so it must come before the
  // first of them. The branch frees both structures and empties the pixels, so half a picture is
  // not taken for a whole one.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    pixels->clear();
    return;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // A picture of another size or kind skips the rows and leaves the vector as the caller passed
  // it, which is empty in the test below.
  if (png_get_image_width(png, info) == 320 && png_get_image_height(png, info) == 200 &&
      png_get_bit_depth(png, info) == 8 &&
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    pixels->resize(320 * 200);
    // Row y goes to offset y * 320, so the last row starts at 63680 and ends with the buffer.
    for (int y = 0; y < 200; ++y) png_read_row(png, pixels->data() + y * 320, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
}

TEST(ScriptProcess, ShotAndDumpShowTheSameScreen) {
  ScratchDir dir;
  const auto result = RunScript(dir, "shot start.png\ndump start.bin\nkey E\n");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string raw = ReadFile(dir / "start.bin");
  ASSERT_EQ(raw.size(), 64000u);
  // Two blank screens would compare equal, so at least one pixel has to be set.
  EXPECT_TRUE(std::any_of(raw.begin(), raw.end(), [](char b) { return b != 0; }));
  std::vector<std::uint8_t> pixels;
  std::FILE* file = std::fopen((dir / "start.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  read_indices(file, &pixels);
  std::fclose(file);
  // Must hold before std::equal, which reads as many bytes from raw as pixels has.
  ASSERT_EQ(pixels.size(), raw.size());
  // char may be signed: the byte 0xC8 would be -56 and differ from the pixel 200 without the cast.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), raw.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
}

}  // namespace
