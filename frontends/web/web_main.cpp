// paint13 in a web page: runs the editor with the page as the machine's
// front end, and gives the page's script the functions through which it
// delivers its events (each is called while the editor waits in a poll).
//
// The page has mounted the working folder before main runs, and loads its
// files from IndexedDB meanwhile: the front end's first poll waits for them
// once the first frame is shown (frontends/web/web_pre.js).
#include <sys/stat.h>

#include <cstddef>
#include <string_view>

#include "frontends/common/session_steps.h"
#include "frontends/program/editor_process.h"
#include "frontends/web/page_session.h"
#include "frontends/web/web_frontend.h"
#include "platform/code_page_437.h"
#include "platform/dos_file_names.h"
#include "platform/dos_services.h"
#include "platform/frontend.h"

namespace {

// Never destroyed: the page outlives the program. Made by the first call,
// which is the page's first layout, before main runs.
pc::web::WebFrontend& page_front_end() {
  static pc::web::WebFrontend* const page = new pc::web::WebFrontend;
  return *page;
}

// The front end once main runs: the page's events reach the editor from then on.
pc::web::WebFrontend* the_page = nullptr;
frontends::SessionSteps* the_steps = nullptr;
// The session kept for recovery (page_session.h); never destroyed.
pc::web::PageSession* const the_session = new pc::web::PageSession;

// Where the page writes a key event's code and key, each ended by a zero byte.
char key_text[128];

// Where the page writes pasted text, UTF-8 ended by a zero byte: room for
// a line of 255 characters of three bytes each.
char paste_text[1024];

// Where the page reads the canvas's layout: x, y, width and height in CSS
// pixels from the screen area's corner, the scale (device pixels per frame
// pixel), and the width and height in device pixels.
double layout[7];

}  // namespace

extern "C" {

// The page's screen area is at (left, top) of width x height CSS pixels in
// the viewport, `ratio` device pixels each (devicePixelRatio): lays the
// frame out in it (with `aspect`, its pixels 1.2 times as tall as wide) by
// the window's rule in device pixels, and returns the address of the layout.
double* paint13_fit_frame(double left, double top, double width, double height, double ratio,
                          int aspect) {
  const frontends::UnitFrame f =
      page_front_end().lay_out(left, top, width, height, ratio, aspect != 0);
  layout[0] = f.x;
  layout[1] = f.y;
  layout[2] = f.w;
  layout[3] = f.h;
  layout[4] = f.scale;
  layout[5] = f.pixels.w;
  layout[6] = f.pixels.h;
  return layout;
}

// The pointer is at (x, y) CSS pixels from the canvas's top-left corner
// (anywhere: positions off the canvas clamp to its edge).
void paint13_pointer_at(double x, double y) {
  if (the_page != nullptr) the_page->pointer_at(x, y);
}

// The frame pixel under (x, y) CSS pixels from the canvas's top-left
// corner, as the pointer would be moved there (y * 320 + x), for the
// page's magnifier; nothing reaches the editor.
int paint13_frame_pixel_at(double x, double y) { return page_front_end().frame_pixel_at(x, y); }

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

// The code page 437 code of the Unicode character `ch`, 0 when the code
// page lacks it or it is a control character: the page tells by it which
// file names the editor's keyboard can type.
int paint13_cp437_code(int ch) { return ch > 0 ? pc::cp437_code(static_cast<char32_t>(ch)) : 0; }

// The buffer for paint13_paste's text, and its size.
char* paint13_paste_text() { return paste_text; }
int paint13_paste_text_size() { return static_cast<int>(sizeof paste_text); }

// Text was pasted into the page; paste_text holds it. Its first line is
// typed for the user, at the pace the key buffer takes it.
void paint13_paste() {
  if (the_page == nullptr) return;
  paste_text[sizeof paste_text - 1] = '\0';
  the_page->paste(paste_text);
}

// The page lost the focus.
void paint13_focus_lost() {
  if (the_page != nullptr) the_page->focus_lost();
}

// The Screenshot button: the page is handed both pictures at the editor's next poll.
void paint13_screenshot() {
  if (the_page != nullptr) the_page->screenshot_asked();
}

// Ctrl+Z or the Undo button (0), Ctrl+Y, Ctrl+Shift+Z or the Redo button
// (1): the page keeps these keys; the program never sees them.
void paint13_rewind(int redo) {
  if (the_page != nullptr)
    the_page->rewind(redo != 0 ? frontends::Rewind::Redo : frontends::Rewind::Undo);
}

// Whether a step changed the picture since it was last saved or loaded
// (the page asks before it is left).
int paint13_unsaved() { return the_steps != nullptr && the_steps->unsaved() ? 1 : 0; }

// Whether a save went through since the front end last looked at the
// working folder and told the page of a change (the page asks as it goes).
int paint13_save_untold() { return the_page != nullptr && the_page->save_untold() ? 1 : 0; }
// The session's course written since the page last took it, for the
// browser's storage: its bytes, their number, and that the page has them.
const char* paint13_session_bytes() { return the_session->unsent().data(); }
int paint13_session_size() { return static_cast<int>(the_session->unsent().size()); }
void paint13_session_taken() { the_session->taken(); }

// The Restore button (or Ctrl+R): room for a stored session of `size`
// bytes, which the page writes there; then the restore, carried out at
// the editor's next rest (page_session.h says what it returns).
char* paint13_session_restore_buffer(int size) {
  return the_session->restore_buffer(size > 0 ? static_cast<std::size_t>(size) : 0);
}
int paint13_session_restore() {
  const int read = the_session->restore();
  if (read != 0 && the_page != nullptr) the_page->wake();
  return read;
}

// The page's answer while the editor, ended with the picture unsaved,
// waits on its last screen: back to the last rest (1) or the end (0).
void paint13_end_answer(int back) {
  if (the_page != nullptr) the_page->end_answer(back != 0);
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
  // The page keeps only its folder: a name that leaves it is no file, so
  // its save fails with the program's own message and Load finds nothing.
  pc::confine_file_names(true);
  the_page = &page_front_end();
  the_page->start();
  // The session's steps stand between the machine and the page: undo and
  // redo run the editor again from its start. Never destroyed either.
  auto* const steps = new frontends::SessionSteps(*the_page, frontends::editor_process());
  the_page->set_steps(steps);
  the_steps = steps;
  // Kept for recovery as it goes; ended with the picture unsaved, the
  // page stays on the last screen.
  the_session->attach(*steps);
  steps->on_end = [steps](int /*status*/) { return the_page->stay_after_end(steps->unsaved()); };
  pc::set_frontend(steps);
  const int status = steps->run();
  pc::terminate(status);
}
