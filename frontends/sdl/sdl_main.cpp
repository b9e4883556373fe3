// paint13 in a window: reads the window options and the picture to open,
// makes sure there is a display to open the window on, and runs the editor
// with the window as the machine's front end.
#define SDL_MAIN_HANDLED  // the program has its own main
#include <SDL.h>
#include <langinfo.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/session_steps.h"
#include "frontends/common/version.h"
#include "frontends/program/editor_process.h"
#include "frontends/sdl/picture_opening.h"
#include "frontends/sdl/sdl_frontend.h"
#include "frontends/sdl/session_file.h"
#include "frontends/sdl/window_help.h"
#include "frontends/sdl/window_icon.h"
#include "frontends/sdl/x11_errors.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"
#include "platform/input_queue.h"

namespace {

// Taken while the process starts, before main runs.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

constexpr int kMaxScale = 16;

constexpr const char* kDisplayHint =
    "Start it from a desktop session, or without one under a virtual X server: "
    "xvfb-run -s '-screen 0 1280x1024x24' paint13";

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "paint13: %s\n%sTry 'paint13 --help' for more information.\n",
               message.c_str(), pc::window::kUsageLine);
  std::exit(2);
}

bool parse_scale(std::string_view text, int& scale) {
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxScale) return false;
  scale = value;
  return true;
}

struct Options {
  pc::window::WindowOptions window;
  std::string record;  // --record FILE
  // The picture named after the options, if one is; an empty name is a
  // name, which names no file.
  std::optional<std::string> file;
};

// The value of an option given as "--name VALUE" or "--name=VALUE".
std::string_view option_value(int argc, char** argv, int& i, std::string_view name) {
  const std::string_view arg = argv[i];
  if (arg != name) return arg.substr(name.size() + 1);
  if (i + 1 >= argc) usage_error(std::string(name) + " needs a value");
  return argv[++i];
}

Options parse_options(int argc, char** argv) {
  Options all;
  pc::window::WindowOptions& options = all.window;
  std::optional<std::string>& file = all.file;
  options.process_start = kProcessStart;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      if (file) usage_error("more than one file given ('" + std::string(arg) + "')");
      file = arg;
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(frontends::help_text(pc::window::kWindowTexts).c_str(), stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("paint13 %s\n", frontends::kVersion);
      std::exit(0);
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--aspect") {
      options.aspect = true;
    } else if (arg == "--scale" || arg.starts_with("--scale=")) {
      std::string_view value;
      if (arg == "--scale") {
        if (i + 1 >= argc) usage_error("--scale needs a number");
        value = argv[++i];
      } else {
        value = arg.substr(std::string_view("--scale=").size());
      }
      if (!parse_scale(value, options.scale)) {
        usage_error("--scale needs a whole number from 1 to 16, not '" + std::string(value) + "'");
      }
    } else if (arg == "--record" || arg.starts_with("--record=")) {
      all.record = std::string(option_value(argc, argv, i, "--record"));
      if (all.record.empty()) usage_error("--record needs a file name");
    } else {
      usage_error("unknown option '" + std::string(arg) + "'");
    }
  }
  const char* report = std::getenv("PAINT13_REPORT_FIRST_FRAME");
  options.report_first_frame = report != nullptr && *report != '\0';
  return all;
}

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Which display was tried, for the message when none opens.
std::string display_name() {
  if (set("DISPLAY")) {
    return std::string("no X server answers at DISPLAY=") + std::getenv("DISPLAY");
  }
  if (set("WAYLAND_DISPLAY")) {
    return std::string("no Wayland compositor answers at WAYLAND_DISPLAY=") +
           std::getenv("WAYLAND_DISPLAY");
  }
  return "no window system answers";
}

// The window's title is UTF-8 (it names the picture's file, whatever its
// characters), and the window system takes it in the character set of the
// program's locale: the user's when that is UTF-8, else C.UTF-8. Only the
// characters are set so; numbers and the rest stay as in the C locale.
void take_utf8_characters() {
  const char* const chosen = std::setlocale(LC_CTYPE, "");
  const std::string_view codeset = chosen != nullptr ? nl_langinfo(CODESET) : "";
  if (codeset == "UTF-8") return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C");
}

[[noreturn]] void no_display(const std::string& why) {
  std::fprintf(stderr, "paint13: no display available (%s). %s\n", why.c_str(), kDisplayHint);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // A recording or a picture written into a pipe whose reader has gone
  // fails (EPIPE) and is told; it never ends the editor.
  std::signal(SIGPIPE, SIG_IGN);
  const Options all = parse_options(argc, argv);
  const pc::window::WindowOptions& options = all.window;
  const std::optional<std::string>& file = all.file;
  // The picture is opened by typing its name, once the editor runs, from
  // its own folder as the working folder; one that the editor does not
  // read is converted first. No such picture, one refused, or a name that
  // cannot be typed ends here, before any window.
  std::string typed_file;
  std::string load_path;
  if (file) {
    // An empty name is no file's, as the system says of it.
    std::string why = std::strerror(ENOENT);
    const auto picture = file->empty() ? std::nullopt : pc::window::prepare_picture(*file, why);
    const auto typed = picture ? pc::window::enter_picture_folder(*picture, why) : std::nullopt;
    if (!typed) {
      std::fprintf(stderr, "paint13: cannot open %s: %s\n", file->c_str(), why.c_str());
      return 2;
    }
    typed_file = *typed;
    load_path = picture->load_path.string();
  }
  // Opened first: a file that cannot be written is said before any window.
  std::unique_ptr<frontends::SessionRecorder> recorder;
  // The window, once it is open, to be told when the recording stops.
  pc::window::SdlFrontend* recording_window = nullptr;
  if (!all.record.empty()) {
    std::string error;
    recorder = pc::window::record_session_to(all.record, error,
                                             [&recording_window](const std::string& why) {
                                               if (recording_window != nullptr)
                                                 recording_window->recording_stopped(why);
                                             });
    if (!recorder) {
      std::fprintf(stderr, "paint13: cannot record into %s: %s\n", all.record.c_str(),
                   error.c_str());
      return 1;
    }
  }

#ifdef __linux__
  // Without a display server SDL would try other back ends (or none) and
  // fail less plainly. A chosen SDL video driver is left to SDL.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    no_display("DISPLAY is not set");
  }
  // With only an X display named, only X is tried (a Wayland probe would
  // complain about sockets nobody asked for).
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  take_utf8_characters();
  if (set("DISPLAY")) pc::window::filter_x11_errors();
  // SIGTERM and SIGINT end paint13 at once, as they end other programs: SDL
  // would turn them into a close of the window, which asks first with the
  // picture unsaved and could keep a session manager waiting. The session
  // is on the disk for Ctrl+R.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) no_display(display_name() + ", SDL: " + SDL_GetError());
  // When no window system answers, SDL falls back to drivers that draw
  // nowhere; unless one of those was asked for, that is no display either.
  const std::string_view driver =
      SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if (!set("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    SDL_Quit();
    no_display(display_name());
  }

  // Never destroyed: the window is closed in exiting(), when the program
  // ends; nothing of SDL runs among the destructors at exit.
  auto* const the_window = new pc::window::SdlFrontend;
  std::string error;
  if (!the_window->open(options, error)) {
    std::fprintf(stderr, "paint13: cannot open the window: %s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  pc::window::set_window_icon(the_window->sdl_window());
  if (file) the_window->desktop().open_at_start(load_path, typed_file);
  // The session's steps stand between the machine and the window: undo and
  // redo run the editor again from its start. Never destroyed either.
  auto* const steps = new frontends::SessionSteps(*the_window, frontends::editor_process());
  the_window->set_steps(steps);
  steps->on_end = [the_window, steps](int /*status*/) {
    return the_window->stay_after_end(steps->unsaved());
  };
  // The session kept for recovery; without a place for it, the window
  // runs as well.
  auto* const store = new pc::window::SessionStore;
  if (std::string why; store->open(why)) {
    steps->set_log(store->log());
    the_window->set_store(store);
  } else {
    std::fprintf(stderr, "paint13: the session is not kept for recovery: %s\n", why.c_str());
  }
  steps->on_restore_failed = [the_window] { the_window->restore_failed(); };
  steps->on_step = [the_window](std::size_t rest) {
    if (rest > 0) the_window->step_taken();
  };
  if (recorder) {
    steps->set_watcher(recorder.get());
    the_window->record_with(recorder.get());
    recording_window = the_window;
    frontends::SessionRecorder* const r = recorder.get();
    steps->on_rewind = [r](frontends::Rewind rewind, pc::PollKind kind) {
      r->line_now(kind, rewind == frontends::Rewind::Undo ? "undo" : "redo");
    };
    steps->on_resume = [r] { r->resume(); };
    steps->on_start_over = [r] { r->begin_again(); };
  }
  pc::set_frontend(steps);
  const int status = steps->run();
  pc::terminate(status);
}
