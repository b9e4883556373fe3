// paint13 in a web page: runs the editor with the page as the machine's
// front end, and gives the page's script the functions through which it
// delivers its events (each is called while the editor waits in a poll).
//
// The page has mounted the working folder and loaded its files from
// IndexedDB before main runs (frontends/web/web_pre.js).
#include <sys/stat.h>

#include <cstddef>
#include <string_view>

#include "editor/editor_main.h"
#include "frontends/web/web_frontend.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"

namespace {

// Never destroyed: the page outlives the program.
pc::web::WebFrontend* the_page = nullptr;

// Where the page writes a key event's code and key, each ended by a zero byte.
char key_text[128];

}  // namespace

extern "C" {

// The pointer is over frame pixel (x, y), clamped to the frame.
void paint13_pointer(int x, int y) {
  if (the_page != nullptr) the_page->pointer_moved(x, y);
}

// A mouse button went down or up: 0 left, 1 middle, 2 right (as the DOM numbers them).
void paint13_button(int button, int down) {
  if (the_page != nullptr) the_page->button(button, down != 0);
}

// The buffer for paint13_key's strings, and its size.
char* paint13_key_text() { return key_text; }
int paint13_key_text_size() { return static_cast<int>(sizeof key_text); }

// A key went down or up; key_text holds its code and its key. Nonzero when
// the editor took it (the page then keeps the browser from acting on it).
int paint13_key(int down, int mods) {
  if (the_page == nullptr) return 0;
  key_text[sizeof key_text - 1] = '\0';
  const std::string_view code(key_text);
  const std::size_t key_start = code.size() + 1;
  const std::string_view key =
      key_start < sizeof key_text ? std::string_view(key_text + key_start) : std::string_view();
  return the_page->key(down != 0, code, key, static_cast<unsigned>(mods)) ? 1 : 0;
}

// The page lost the focus.
void paint13_focus_lost() {
  if (the_page != nullptr) the_page->focus_lost();
}

// The Screenshot button: the page is handed both pictures at the editor's next poll.
void paint13_screenshot() {
  if (the_page != nullptr) the_page->screenshot_asked();
}

// The Record button: the session so far as a script, its bytes and their number.
const char* paint13_recording_text() {
  return the_page != nullptr ? the_page->recording().data() : "";
}
int paint13_recording_size() {
  return the_page != nullptr ? static_cast<int>(the_page->recording().size()) : 0;
}

}  // extern "C"

int main() {
  // Emscripten starts with a umask of 0777, which would leave a saved
  // picture unreadable (mode 0); files here are made as a shell would make them.
  ::umask(022);
  the_page = new pc::web::WebFrontend;
  the_page->start();
  pc::set_frontend(the_page);
  const int status = editor::main();
  pc::terminate(status);
}
