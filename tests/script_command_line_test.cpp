// paint13-script's command line: the script from standard input with "-",
// "--" before a script whose name begins with a dash, and what it says
// when standard input cannot be read.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/script_run.h"

namespace {

using test_support::ReadFile;
using test_support::ScratchDir;

struct ShellRun {
  int status = -1;
  std::string err;
};

// Runs the shell command line `before` RUNNER `after` in `dir`: `before`
// may pipe into the runner, `after` holds its arguments and redirections.
ShellRun RunShell(const ScratchDir& dir, const std::string& before, const std::string& after) {
  const std::string command = "cd '" + dir.path().string() + "' && " + before + "'" +
                              PAINT13_SCRIPT_EXE + "' " + after + " >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  ShellRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = ReadFile(dir / "err.txt");
  return run;
}

// New picture of 2 x 2 cells saved as small.pic: the width, the height and
// four cells of colour 15, each followed by two blanks, lines ended by CR LF.
constexpr char kSaveSmall[] =
    "key N\ntype 2\nkey Enter\ntype 2\nkey Enter\nkey S\ntype small.pic\nkey Enter\nkey E\n";
constexpr char kSmallPic[] = "2\r\n2\r\n15  15  \r\n15  15  \r\n";

TEST(ScriptCommandLine, DashReadsTheScriptFromStandardInput) {
  ScratchDir dir;
  { std::ofstream(dir / "input.txt", std::ios::binary) << kSaveSmall; }
  const ShellRun run = RunShell(dir, "", "- <input.txt");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(dir / "small.pic"), kSmallPic);
}

TEST(ScriptCommandLine, AScriptFromAPipeIsCheckedBeforeTheEditorStarts) {
  ScratchDir dir;
  const ShellRun run = RunShell(dir, "printf 'key E\\nmove 1\\n' | ", "-");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script: line 2: move: missing X Y"), std::string::npos) << run.err;
}

TEST(ScriptCommandLine, DoubleDashTakesANameThatBeginsWithADash) {
  ScratchDir dir;
  { std::ofstream(dir / "-save.script", std::ios::binary) << kSaveSmall; }
  const ShellRun run = RunShell(dir, "", "-- -save.script");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "small.pic"), kSmallPic);
}

TEST(ScriptCommandLine, AClosedStandardInputIsAnUnreadableScript) {
  ScratchDir dir;
  const ShellRun run = RunShell(dir, "", "- <&-");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script: cannot read standard input: "), std::string::npos) << run.err;
}

TEST(ScriptCommandLine, AnEmptyStandardInputIsAnEmptyScript) {
  ScratchDir dir;
  const ShellRun run = RunShell(dir, "", "- </dev/null");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("script: ended while the editor still runs"), std::string::npos)
      << run.err;
}

// The script is read as it runs, from a file or from standard input, and
// checked whole before the editor starts: a malformed line far down stops
// it with that line's number before anything is run (no dump is written),
// and a run that ends early names the lines it did not run, to the last.
TEST(ScriptCommandLine, LongScriptsAreCheckedWholeAndRunAsTheyAreRead) {
  // Line 1 writes a dump; lines 2 to 20,001 move the pointer.
  std::string moves = "dump early.bin\n";
  for (int i = 0; i < 20000; ++i) moves += "move 1 1\n";
  struct Case {
    const char* name;
    std::string script;
    int status;
    const char* message;
    bool dumped;
  };
  const Case cases[] = {
      {"MalformedLast", moves + "move 1\n", 2, "script: line 20002: ", false},
      {"MalformedAfterAComment", moves + "# a note\n\nclick\n", 2, "script: line 20004: ", false},
      {"EndedEarly", "key E\n" + moves + "# t=5\nmove 2 2\n# the end\n", 0,
       "script: editor ended; lines 2-20004 not run", false},
      {"RunToItsEnd", moves + "key E\n", 0, "", true},
  };
  for (const Case& c : cases) {
    for (const char* from : {"file", "stdin"}) {
      SCOPED_TRACE(std::string(c.name) + " from " + from);
      ScratchDir dir;
      {
        std::ofstream out(dir / "long.script", std::ios::binary);
        out << c.script;
      }
      const ShellRun run =
          RunShell(dir, "", std::string(from) == "file" ? "long.script" : "- <long.script");
      EXPECT_EQ(run.status, c.status);
      if (*c.message == '\0') {
        EXPECT_EQ(run.err, "");
      } else {
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      }
      EXPECT_EQ(std::filesystem::exists(dir / "early.bin"), c.dumped);
    }
  }
}

}  // namespace
