#include "support/script_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace test_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("paint13_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ScriptResult RunScript(const ScratchDir& dir, const std::string& script,
                       const std::string& options) {
  {
    std::ofstream out(dir / "run.script", std::ios::binary);
    out << script;
  }
  const std::string command = "cd '" + dir.path().string() + "' && '" PAINT13_SCRIPT_EXE "' " +
                              options + " run.script >run.out 2>run.err";
  const int raw = std::system(command.c_str());
  ScriptResult result;
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadFile(dir / "run.out");
  result.err = ReadFile(dir / "run.err");
  return result;
}

Screen ReadDump(const fs::path& path) {
  Screen screen{};
  const std::string bytes = ReadFile(path);
  EXPECT_EQ(bytes.size(), screen.size()) << "dump " << path;
  if (bytes.size() == screen.size()) std::copy(bytes.begin(), bytes.end(), screen.begin());
  return screen;
}

}  // namespace test_support
