// Running the headless runner on a script, in a scratch folder of its own.
#pragma once

#include <filesystem>
#include <string>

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

// A file of 64,000 bytes written by the runner's `dump`; fails the test
// when it is missing or has another size.
Screen ReadDump(const std::filesystem::path& path);

std::string ReadFile(const std::filesystem::path& path);

}  // namespace test_support
