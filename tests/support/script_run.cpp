/*
 * Runs a script in a scratch folder either through the shell with the separate runner program, or
 * in a forked child that calls the editor directly. Both routes send output to run.out and run.err
 * there and read them back once the run is over, so the next run in that folder overwrites them.
 * Other functions build commands from script text or character codes, and load screen dumps.
 */
#include "support/script_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "editor/editor_main.h"
#include "frontends/script/script_runner.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace test_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("paint13_") + info->test_suite_name() + "_" + info->name();
  // Names of parameterized tests contain '/', which would split the name into nested folders.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  path_ = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
  // Clears what an earlier process with the same id left; a second ScratchDir in one test would
  // get this same path and empty it.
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

std::vector<script::Command> ScriptCommands(std::string_view text) {
  script::ParseResult parsed = script::parse_script(text);
  // The streamed text is evaluated on failure alone, so parsed.error is not read after a good
  // parse.
  EXPECT_TRUE(parsed.ok()) << "line " << parsed.error->line << ": " << parsed.error->reason;
  return parsed.commands;
}

script::Command TypeCodes(std::string_view text) {
  // The keys of control codes 1Ch-1Fh with Ctrl: \ ] 6 -.
  constexpr char kCtrlKeys[4] = {'\\', ']', '6', '-'};
  script::Command command;
  command.op = script::Op::Type;
  for (const char ch : text) {
    const auto code = static_cast<std::uint8_t>(ch);
    std::optional<pc::Keystroke> stroke;
    if (code == ' ') {
      stroke = frontends::key_by_name("Space");
    } else if (code > ' ' && code < 0x7F) {
      stroke = frontends::key_by_name(std::string(1, ch));
    } else if (code == 0x1B) {
      stroke = frontends::key_by_name("Esc");
    } else if (code == 0x09) {
      stroke = frontends::key_by_name("Tab");
    } else if (code == 0x7F) {
      stroke = pc::Keystroke{0x0E7F, 0x0E, false};
    } else if (code >= 0x80) {
      // Alt's make code, the last the keyboard sends for a code typed on the keypad.
      stroke = pc::Keystroke{code, pc::kLeftAltMake, false};
    } else if (code != 0) {
      // 03h gives 'c' and 1Ch gives index 0, the backslash; 1Bh was taken above, so the index
      // stays within 0-3.
      const char key = code <= 0x1A ? static_cast<char>('a' + code - 1) : kCtrlKeys[code - 0x1C];
      if (const auto plain = frontends::key_by_name(std::string(1, key))) {
        stroke =
            pc::Keystroke{static_cast<std::uint16_t>(plain->make << 8 | code), plain->make, false};
      }
    }
    // Code 0 has no branch: it fails the test and is left out of the keys.
    EXPECT_TRUE(stroke.has_value()) << "no key for code " << static_cast<int>(code);
    if (stroke) command.keys.push_back(*stroke);
  }
  return command;
}

ScriptResult RunCommands(const ScratchDir& dir, const std::vector<script::Command>& commands) {
  // Empties the buffers before the fork, or the child would inherit pending text and write it into
  // its own output too.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const auto redirect = [](const char* name, int to) {
      const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::dup2(fd, to) < 0) ::_exit(120);
      ::close(fd);
    };
    // The folder is entered first because the output names are relative; 120 marks a failed setup.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(120);
    redirect("run.out", 1);
    redirect("run.err", 2);
    pc::reset_machine();
    script::ScriptRunner::Options options;
    options.exit = [](int status) {
      // _exit skips the flushing of stdio, so it is done by hand; it also keeps the child from
      // running the test process's exit handlers.
      std::fflush(nullptr);
      ::_exit(status);
    };
    script::ScriptRunner runner(commands, options);
    pc::set_frontend(&runner);
    const int status = editor::main();
    std::fflush(nullptr);
    ::_exit(status);
  }
  ScriptResult result;
  int raw = 0;
  // A failed fork or a child ended by a signal leaves the status at -1.
  if (child > 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
  }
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
