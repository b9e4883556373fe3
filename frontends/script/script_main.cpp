// paint13-script [OPTION]... SCRIPT: runs the editor headless, driven by a
// script read from a file or, for "-", from standard input (checked whole
// first, then read again as it runs: script_file.h); with --movie it also
// writes the session as an animated GIF.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frontends/common/session_steps.h"
#include "frontends/common/version.h"
#include "frontends/program/editor_process.h"
#include "frontends/script/gif_movie.h"
#include "frontends/script/script_file.h"
#include "frontends/script/script_help.h"
#include "frontends/script/script_runner.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace {

// Ends the program with status 2, as main does for a script it cannot read or parse. The usage
// line is printed with nothing between it and the hint, so it has to bring its own newline.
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
  // A movie or a shot written into a pipe whose reader has gone fails
  // (EPIPE) and is told, instead of ending the runner unseen.
  std::signal(SIGPIPE, SIG_IGN);
  const Arguments args = parse_arguments(argc, argv);
  const std::string& path = args.script_path;
  const char* const movie_path = args.movie_path.empty() ? nullptr : args.movie_path.c_str();
  // Read through once before the editor starts, then again as it runs.
  script::ScriptFile script;
  if (!script.open(path)) {
    std::fprintf(stderr, "script: cannot read %s: %s\n",
                 path == "-" ? "standard input" : path.c_str(), std::strerror(errno));
    return 2;
  }
  if (script.error()) {
    std::fprintf(stderr, "script: line %d: %s\n", script.error()->line,
                 script.error()->reason.c_str());
    return 2;
  }
  script::ScriptRunner::Options options;
  // Closed when the run ends, inside the program, which then exits.
  std::unique_ptr<script::GifMovie> owned_movie;
  if (movie_path != nullptr) {
    owned_movie = std::make_unique<script::GifMovie>(script.paced());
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
      if (movie->close(&why)) return true;
      std::fprintf(stderr, "script: cannot write %s: %s\n", movie_path, why.c_str());
      return false;
    };
  }
  script::ScriptRunner runner(script, std::move(options));
  // The steps stand between the machine and the runner, so that undo and
  // redo can run the editor again from its start.
  frontends::SessionSteps steps(runner, frontends::editor_process());
  runner.set_steps(&steps);
  steps.on_end = [&runner](int /*status*/) { return runner.undo_at_end(); };
  pc::set_frontend(&steps);
  const int status = steps.run();
  pc::terminate(status);
}
