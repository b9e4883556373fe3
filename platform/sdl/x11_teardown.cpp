#include "platform/sdl/x11_teardown.h"

#if defined(__linux__) && __has_include(<X11/Xlib.h>)

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace pc::window {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler earlier_handler = nullptr;

int error_while_closing(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

}  // namespace

void tolerate_late_x11_wakeups() {
  // Xlib is the one SDL loaded at run time: looked up there, not linked.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using SetHandler = ErrorHandler (*)(ErrorHandler);
  if (const auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    const ErrorHandler earlier = set(error_while_closing);
    if (earlier != error_while_closing) earlier_handler = earlier;
  }
  dlclose(xlib);  // SDL keeps its own reference
}

}  // namespace pc::window

#else

namespace pc::window {

void tolerate_late_x11_wakeups() {}

}  // namespace pc::window

#endif
