#include "frontends/sdl/x11_errors.h"

#if defined(__linux__) && __has_include(<X11/Xlib.h>)

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace pc::window {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler xlib_handler = nullptr;

int filtered(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return xlib_handler != nullptr ? xlib_handler(display, error) : 0;
}

}  // namespace

void filter_x11_errors() {
  // The Xlib SDL uses, looked up at run time rather than linked; it stays
  // loaded, so that the handler set here is the one SDL finds.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return;
  using SetHandler = ErrorHandler (*)(ErrorHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    const ErrorHandler earlier = set(filtered);
    if (earlier != filtered) xlib_handler = earlier;
  }
}

}  // namespace pc::window

#else

namespace pc::window {

void filter_x11_errors() {}

}  // namespace pc::window

#endif
