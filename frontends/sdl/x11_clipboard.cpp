// read_x11_clipboard_start (x11_clipboard.h): the selection CLIPBOARD asked
// for as UTF8_STRING into a property of a window of our own, taken in one
// piece or, when the owner answers INCR, piece by piece. Xlib is looked up
// at run time, as x11_errors.cpp does, rather than linked.
#include "frontends/sdl/x11_clipboard.h"

#include <functional>

#if defined(__linux__) && __has_include(<X11/Xlib.h>)

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

namespace pc::window {

namespace {

// How long the owner may take for its answer or for any one piece.
constexpr auto kAnswerTime = std::chrono::seconds(1);
// How often the caller's own events are seen to while the owner answers.
constexpr int kSliceMs = 10;

// The Xlib calls used, found in the library SDL uses.
struct Xlib {
  decltype(&XOpenDisplay) open_display;
  decltype(&XCloseDisplay) close_display;
  decltype(&XInternAtom) intern_atom;
  decltype(&XGetSelectionOwner) get_selection_owner;
  decltype(&XDefaultRootWindow) default_root_window;
  decltype(&XCreateSimpleWindow) create_simple_window;
  decltype(&XSelectInput) select_input;
  decltype(&XConvertSelection) convert_selection;
  decltype(&XGetWindowProperty) get_window_property;
  decltype(&XFree) free;
  decltype(&XPending) pending;
  decltype(&XNextEvent) next_event;
  decltype(&XConnectionNumber) connection_number;
  decltype(&XFlush) flush;
};

template <typename F>
bool find(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  return out != nullptr;
}

const Xlib* xlib() {
  static const std::optional<Xlib> found = []() -> std::optional<Xlib> {
    void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Xlib x{};
    const bool all = find(library, "XOpenDisplay", x.open_display) &&
                     find(library, "XCloseDisplay", x.close_display) &&
                     find(library, "XInternAtom", x.intern_atom) &&
                     find(library, "XGetSelectionOwner", x.get_selection_owner) &&
                     find(library, "XDefaultRootWindow", x.default_root_window) &&
                     find(library, "XCreateSimpleWindow", x.create_simple_window) &&
                     find(library, "XSelectInput", x.select_input) &&
                     find(library, "XConvertSelection", x.convert_selection) &&
                     find(library, "XGetWindowProperty", x.get_window_property) &&
                     find(library, "XFree", x.free) && find(library, "XPending", x.pending) &&
                     find(library, "XNextEvent", x.next_event) &&
                     find(library, "XConnectionNumber", x.connection_number) &&
                     find(library, "XFlush", x.flush);
    if (!all) return std::nullopt;
    return x;
  }();
  return found ? &*found : nullptr;
}

// The connection, closed when done (the window goes with it).
class Connection {
 public:
  explicit Connection(const Xlib& x) : x_(x), display_(x.open_display(nullptr)) {}
  ~Connection() {
    if (display_ != nullptr) x_.close_display(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* display() const { return display_; }

  // Waits for an event for which `wanted` is true, for at most kAnswerTime,
  // calling `meanwhile` every few milliseconds.
  template <typename Wanted>
  bool wait_for(Wanted wanted, XEvent& event, const std::function<void()>& meanwhile) const {
    const auto deadline = std::chrono::steady_clock::now() + kAnswerTime;
    for (;;) {
      while (x_.pending(display_) > 0) {
        x_.next_event(display_, &event);
        if (wanted(event)) return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      if (meanwhile) meanwhile();
      struct pollfd ready {};
      ready.fd = x_.connection_number(display_);
      ready.events = POLLIN;
      if (::poll(&ready, 1, kSliceMs) < 0 && errno != EINTR) return false;
    }
  }

 private:
  const Xlib& x_;
  Display* display_;
};

// Takes the property's value off the window (deleting it, which asks an
// INCR owner for the next piece) and adds what it holds to `text`. False
// when it cannot be read; `type` is what it held.
bool take_property(const Xlib& x, Display* display, Window window, Atom property, std::string& text,
                   Atom& type) {
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (x.get_window_property(display, window, property, 0, 0x1fffffff, True, AnyPropertyType, &type,
                            &format, &items, &after, &data) != Success) {
    return false;
  }
  if (data != nullptr) {
    if (format == 8) text.append(reinterpret_cast<const char*>(data), items);
    x.free(data);
  }
  return true;
}

bool enough(const std::string& text, std::size_t max_bytes) {
  return text.size() >= max_bytes || text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

std::optional<std::string> read_x11_clipboard_start(std::size_t max_bytes,
                                                    const std::function<void()>& meanwhile) {
  const Xlib* x = xlib();
  if (x == nullptr) return std::nullopt;
  const Connection connection(*x);
  Display* const display = connection.display();
  if (display == nullptr) return std::nullopt;
  const std::string none;
  const Atom clipboard = x->intern_atom(display, "CLIPBOARD", False);
  const Atom utf8 = x->intern_atom(display, "UTF8_STRING", False);
  const Atom incr = x->intern_atom(display, "INCR", False);
  const Atom property = x->intern_atom(display, "PAINT13_PASTE", False);
  if (x->get_selection_owner(display, clipboard) == None) return none;
  const Window window =
      x->create_simple_window(display, x->default_root_window(display), 0, 0, 1, 1, 0, 0, 0);
  // Seen before the first piece is asked for: its arrival is a change of
  // the property.
  x->select_input(display, window, PropertyChangeMask);
  x->convert_selection(display, clipboard, utf8, property, window, CurrentTime);
  x->flush(display);
  XEvent event{};
  if (!connection.wait_for([](const XEvent& e) { return e.type == SelectionNotify; }, event,
                           meanwhile) ||
      event.xselection.property == None) {
    return none;
  }
  std::string text;
  Atom type = None;
  if (!take_property(*x, display, window, property, text, type)) return none;
  if (type != incr) return type == utf8 ? text : none;
  // In pieces: each new value of the property is one, an empty one the end.
  // Once the start is read the transfer is left; the owner gives it up.
  text.clear();
  x->flush(display);
  while (!enough(text, max_bytes)) {
    const auto new_piece = [window, property](const XEvent& e) {
      return e.type == PropertyNotify && e.xproperty.window == window &&
             e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
    };
    if (!connection.wait_for(new_piece, event, meanwhile)) return none;
    const std::size_t before = text.size();
    if (!take_property(*x, display, window, property, text, type)) return none;
    x->flush(display);
    if (text.size() == before) break;
  }
  return text;
}

}  // namespace pc::window

#else

namespace pc::window {

std::optional<std::string> read_x11_clipboard_start(std::size_t, const std::function<void()>&) {
  return std::nullopt;
}

}  // namespace pc::window

#endif
