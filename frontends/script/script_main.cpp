// paint13-script [--movie OUT.gif] SCRIPT: runs the editor headless, driven by a
// script, and with --movie writes the session as an animated GIF.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor_main.h"
#include "frontends/script/gif_movie.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/machine.h"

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

constexpr const char* kUsage =
    "usage: paint13-script SCRIPT\n"
    "       paint13-script --movie OUT.gif SCRIPT\n";

}  // namespace

int main(int argc, char** argv) {
  const char* script_path = nullptr;
  const char* movie_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--movie" && i + 1 < argc) {
      movie_path = argv[++i];
    } else if (arg.starts_with("--movie=") && arg.size() > 8) {
      movie_path = argv[i] + 8;
    } else if (script_path == nullptr && !arg.starts_with("--")) {
      script_path = argv[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (script_path == nullptr) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  errno = 0;
  const std::optional<std::string> text = read_file(script_path);
  if (!text) {
    std::fprintf(stderr, "script: cannot read %s: %s\n", script_path, std::strerror(errno));
    return 2;
  }
  const script::ParseResult parsed = script::parse_script(*text);
  if (!parsed.ok()) {
    std::fprintf(stderr, "script: line %d: %s\n", parsed.error->line, parsed.error->reason.c_str());
    return 2;
  }
  script::ScriptRunner::Options options;
  // Closed when the run ends, inside the program, which then exits.
  std::unique_ptr<script::GifMovie> owned_movie;
  if (movie_path != nullptr) {
    bool paced = false;
    for (const script::Command& c : parsed.commands) paced = paced || c.op == script::Op::Pace;
    owned_movie = std::make_unique<script::GifMovie>(paced);
    script::GifMovie* const movie = owned_movie.get();
    std::string error;
    if (!movie->open(movie_path, &error)) {
      std::fprintf(stderr, "script: cannot write %s: %s\n", movie_path, error.c_str());
      return 2;
    }
    options.on_poll = [movie](std::uint64_t session_ms) { movie->poll(pc::machine(), session_ms); };
    options.on_end = [movie, movie_path] {
      movie->poll(pc::machine(), 0);
      std::string why;
      if (!movie->close(&why)) {
        std::fprintf(stderr, "script: cannot write %s: %s\n", movie_path, why.c_str());
      }
    };
  }
  script::ScriptRunner runner(parsed.commands, std::move(options));
  pc::set_frontend(&runner);
  const int status = editor::main();
  pc::terminate(status);
}
