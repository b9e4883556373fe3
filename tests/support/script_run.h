// Running the headless runner on a script, in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/script/script_parser.h"
#include "support/screen_diff.h"

namespace test_support {

class ScratchDir {
 public:
  ScratchDir();  // named after the running test
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ScriptResult {
  int status = -1;  // exit status, -1 when the runner did not exit normally
  std::string out;  // its standard output
  std::string err;  // its standard error
};

// Writes `script` into `dir` and runs the runner on it there, with
// `options` (already quoted for the shell) before the script's name.
ScriptResult RunScript(const ScratchDir& dir, const std::string& script,
                       const std::string& options = "");

// The commands of `text`, a well-formed script (fails the test otherwise).
std::vector<script::Command> ScriptCommands(std::string_view text);

// A `type` of `text`, given as code page 437 bytes, with the keys a user
// of the PC presses for them: a printable ASCII character with its key of
// the US layout, a control code with Ctrl and its key (Esc, Tab and
// Ctrl+Backspace for 1Bh, 09h and 7Fh), and a code of the upper half with
// Alt and its number on the keypad (the BIOS gives it scan code 0).
script::Command TypeCodes(std::string_view text);

// Runs the editor under the headless runner on `commands` in `dir`, in a
// child process, as paint13-script runs a script there; its output goes
// to run.out and run.err there.
ScriptResult RunCommands(const ScratchDir& dir, const std::vector<script::Command>& commands);

// A file of 64,000 bytes written by the runner's `dump`; fails the test
// when it is missing or has another size.
Screen ReadDump(const std::filesystem::path& path);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace test_support
