// paint13 in a window: reads the window options and the picture to open,
// makes sure there is a display to open the window on, and runs the editor
// with the window as the machine's front end.
#define SDL_MAIN_HANDLED  // the program has its own main
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/editor_main.h"
#include "frontends/common/typed_file_name.h"
#include "frontends/sdl/sdl_frontend.h"
#include "frontends/sdl/x11_errors.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"

namespace {

// Taken while the process starts, before main runs.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

constexpr int kMaxScale = 16;

constexpr const char* kUsage =
    "Usage: paint13 [--scale N] [--fullscreen] [--aspect] [FILE]\n"
    "       paint13 --help | --version\n"
    "\n"
    "Paints small 256-colour pictures with the mouse, in a window.\n"
    "\n"
    "  FILE          a picture (.pic or .bmp) to open at start, as Load opens it\n"
    "  --scale N     show each picture pixel as N x N window pixels at first\n"
    "                (1 to 16, default 3); resizing the window rescales it\n"
    "  --fullscreen  start full screen (Alt+Enter switches at any time)\n"
    "  --aspect      show the 320 x 200 screen at 4:3, as a CRT monitor did\n"
    "                (each pixel 1.2 times as tall as wide)\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

constexpr const char* kDisplayHint =
    "Start it from a desktop session, or without one under a virtual X server: "
    "xvfb-run -s '-screen 0 1280x1024x24' paint13";

[[noreturn]] void usage_error(const std::string& message) {
  std::fprintf(stderr, "paint13: %s\n%s", message.c_str(), kUsage);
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

// The options, and in `file` the picture named after them (empty if none).
pc::window::WindowOptions parse_options(int argc, char** argv, std::string& file) {
  pc::window::WindowOptions options;
  options.process_start = kProcessStart;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_end || arg == "-" || !arg.starts_with("-")) {
      if (!file.empty()) usage_error("more than one file given ('" + std::string(arg) + "')");
      file = arg;
    } else if (arg == "--") {
      options_end = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--version") {
      std::printf("paint13 %s\n", PAINT13_VERSION);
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
    } else {
      usage_error("unknown option '" + std::string(arg) + "'");
    }
  }
  const char* report = std::getenv("PAINT13_REPORT_FIRST_FRAME");
  options.report_first_frame = report != nullptr && *report != '\0';
  return options;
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

[[noreturn]] void no_display(const std::string& why) {
  std::fprintf(stderr, "paint13: no display available (%s). %s\n", why.c_str(), kDisplayHint);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::string file;
  const pc::window::WindowOptions options = parse_options(argc, argv, file);
  // The picture is opened by typing its name, once the editor runs: a name
  // that cannot be typed, or no such picture, ends here, before any window.
  std::string typed_file;
  if (!file.empty()) {
    std::string why;
    const auto typed = pc::typed_picture_name(file, why);
    if (!typed) {
      std::fprintf(stderr, "paint13: cannot open %s: %s\n", file.c_str(), why.c_str());
      return 2;
    }
    typed_file = *typed;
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
  if (set("DISPLAY")) pc::window::filter_x11_errors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) no_display(display_name() + ", SDL: " + SDL_GetError());
  // When no window system answers, SDL falls back to drivers that draw
  // nowhere; unless one of those was asked for, that is no display either.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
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
  if (!file.empty()) the_window->desktop().open_at_start(file, typed_file);
  pc::set_frontend(the_window);
  const int status = editor::main();
  pc::terminate(status);
}
