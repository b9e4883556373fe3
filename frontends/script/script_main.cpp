// paint13-script [OPTION]... SCRIPT: runs the editor headless, driven by a
// script read from a file or, for "-", from standard input; with --movie it
// also writes the session as an animated GIF.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor_main.h"
#include "frontends/common/version.h"
#include "frontends/script/gif_movie.h"
#include "frontends/script/script_help.h"
#include "frontends/script/script_parser.h"
#include "frontends/script/script_runner.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace {

// Everything `file` holds from where it stands, or empty with errno set.
std::optional<std::string> read_all(std::FILE* file) {
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  errno = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  if (std::ferror(file) == 0) return text;
  if (errno == 0) errno = EIO;
  return std::nullopt;
}

// The whole script, from the named file or from standard input for "-".
std::optional<std::string> read_script(const std::string& path) {
  if (path == "-") return read_all(stdin);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::optional<std::string> text = read_all(file);
  const int read_errno = errno;
  std::fclose(file);
  errno = read_errno;
  return text;
}

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "paint13-script: %s\n%sTry 'paint13-script --help' for more information.\n",
               message.c_str(), script::kUsageLine);
  std::exit(2);
}

struct Arguments {
  std::string script_path;  // "-" for standard input
  std::string movie_path;   // empty: no movie
};

// The arguments of the command line; the options that answer at once end
// the program here.
Arguments parse_arguments(int argc, char** argv) {
  std::optional<std::string> script_path;
  std::string movie_path;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!options_done && (arg == "--help" || arg == "-h")) {
      std::fputs(frontends::help_text(script::kScriptTexts).c_str(), stdout);
      std::exit(0);
    } else if (!options_done && arg == "--version") {
      std::printf("paint13-script %s\n", frontends::kVersion);
      std::exit(0);
    } else if (!options_done && (arg == "--movie" || arg.starts_with("--movie="))) {
      if (arg == "--movie") {
        if (i + 1 >= argc) usage_error("--movie needs a file name");
        movie_path = argv[++i];
      } else {
        movie_path = std::string(arg.substr(std::string_view("--movie=").size()));
      }
      if (movie_path.empty()) usage_error("--movie needs a file name");
    } else if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && arg.size() > 1 && arg.starts_with("-")) {
      usage_error("unknown option '" + std::string(arg) + "'");
    } else if (script_path) {
      usage_error("one SCRIPT only, not also '" + std::string(arg) + "'");
    } else {
      script_path = std::string(arg);
    }
  }
  if (!script_path) usage_error("missing SCRIPT");
  return {*script_path, movie_path};
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments args = parse_arguments(argc, argv);
  const std::string& path = args.script_path;
  const char* const movie_path = args.movie_path.empty() ? nullptr : args.movie_path.c_str();
  const std::optional<std::string> text = read_script(path);
  if (!text) {
    std::fprintf(stderr, "script: cannot read %s: %s\n",
                 path == "-" ? "standard input" : path.c_str(), std::strerror(errno));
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
