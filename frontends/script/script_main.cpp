// paint13-script SCRIPT: runs the editor headless, driven by a script.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "editor/editor_main.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"

namespace {

// The whole file, or empty with errno set.
std::optional<std::string> read_file(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  const int read_errno = errno;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (!failed) return text;
  errno = read_errno != 0 ? read_errno : EIO;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: paint13-script SCRIPT\n");
    return 2;
  }
  errno = 0;
  const std::optional<std::string> text = read_file(argv[1]);
  if (!text) {
    std::fprintf(stderr, "script: cannot read %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  const script::ParseResult parsed = script::parse_script(*text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "script: line %d: %s\n", parsed.error->line, parsed.error->reason.c_str());
    return 2;
  }
  script::ScriptRunner runner(parsed.commands);
  pc::set_frontend(&runner);
  const int status = editor::main();
  pc::terminate(status);
}
