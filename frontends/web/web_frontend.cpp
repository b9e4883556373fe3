#include "frontends/web/web_frontend.h"

#include <dirent.h>
#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_view.h"
#include "frontends/common/screen_image.h"
#include "frontends/common/screenshot_names.h"
#include "frontends/web/page_png.h"
#include "frontends/web/web_keys.h"
#include "platform/code_page_437.h"
#include "platform/console.h"
#include "platform/input_queue.h"
#include "platform/key_arrival.h"

// The page's side (frontends/web/web_library.js).
extern "C" {
// Paints the canvas from 320 x 200 pixels of red, green, blue and alpha bytes.
void paint13_page_present(const std::uint8_t* rgba);
// Returns at the browser's next animation frame (an Asyncify import); with
// `idle`, at the first animation frame after an input event (or after a second).
void paint13_page_wait_frame(int idle);
// An input event reached the machine.
void paint13_page_input();
// Returns once the page has loaded the working folder from IndexedDB (an
// Asyncify import: at once when it has).
void paint13_page_wait_files();
// The working folder changed: the page copies it to IndexedDB and lists it anew.
void paint13_page_files_changed();
// One PNG file of a screenshot, for the page to compress and offer: its
// name, the chunks before its image data and its scanlines; `last` after
// the last file of the screenshot.
void paint13_page_screenshot(const char* name, const std::uint8_t* head, int head_size,
                             const std::uint8_t* scanlines, int scanlines_size, int last);
// A prompt of the editor opened (1) or closed (0).
void paint13_page_prompt(int open);
// The editor has ended with `status`, `console` (UTF-8) on its text screen.
void paint13_page_ended(int status, const char* console);
// The picture's status (UTF-8), the colour painted with and its red, green
// and blue as 0xRRGGBB, and whether the picture is unsaved.
void paint13_page_status(const char* text, int colour, int rgb, int unsaved);
// What a save or a load wrote or read (UTF-8), for the page to show a while.
void paint13_page_note(const char* text);
// The editor ended with the picture unsaved and waits for the page's
// answer (1), or the answer came (0).
void paint13_page_end_wait(int waiting);
// The editor has ended, cleanly (1: nothing unsaved, its session goes)
// or not (0: its session stays for a restore).
void paint13_page_session_end(int clean);
// A run again of the session starts (1; the milliseconds between the
// page's turns are returned) or is over (0).
int paint13_page_replay(int started);
// Returns once the browser has had a turn (an Asyncify import).
void paint13_page_yield();
}

namespace pc::web {

namespace {

constexpr double kFolderCheckIntervalMs = 250;
// After this long with no input and nothing new to show, a poll waits for
// the next input instead of the next frame.
constexpr double kIdleAfterMs = 1000;

// FNV-1a over the names, file serial numbers, sizes and times of the
// working folder's entries: a save renames a new file over the old one, so
// even a save of the same size within the same second changes it.
std::uint64_t folder_signature() {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  DIR* dir = ::opendir(".");
  if (dir == nullptr) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    if (::stat(entry->d_name, &st) != 0) continue;
    mix(entry->d_name, std::strlen(entry->d_name) + 1);
    const std::uint64_t fields[3] = {static_cast<std::uint64_t>(st.st_ino),
                                     static_cast<std::uint64_t>(st.st_size),
                                     static_cast<std::uint64_t>(st.st_mtime)};
    mix(fields, sizeof fields);
  }
  ::closedir(dir);
  return h;
}

// The editor's state as the status line tells it.
frontends::PictureFacts picture_facts() {
  const editor::View v = editor::view();
  return {v.has_canvas, v.width,
          v.height,     v.format == 1 ? frontends::Format::Bmp : frontends::Format::Pic,
          v.colour,     v.cells};
}

}  // namespace

void WebFrontend::start() {
  pc::set_file_watcher(this);
  last_activity_ms_ = emscripten_get_now();
  next_folder_check_ms_ = last_activity_ms_ + kFolderCheckIntervalMs;
}

void WebFrontend::set_steps(frontends::SessionSteps* steps) {
  steps_ = steps;
  steps_->set_watcher(&recorder_);
  steps_->on_rewind = [this](frontends::Rewind rewind, PollKind kind) {
    recorder_.line_now(kind, rewind == frontends::Rewind::Undo ? "undo" : "redo");
  };
  steps_->on_replay_poll = [this] { replay_poll(); };
  steps_->on_resume = [this] {
    recorder_.resume();
    // The program goes on where the step took it: the canvas shows it at
    // once, and the page hears where it is.
    frame_checked_ = false;
    presented_ = false;
    if (pictures_.look(picture_facts())) tell_status();
  };
}

void WebFrontend::rewind(frontends::Rewind which) {
  if (steps_ != nullptr) steps_->request(which);
  wake();
}

void WebFrontend::wake() {
  // Idle, each kind of poll would wait for an input of its own (or a
  // second): the program's next rest could be seconds away.
  last_activity_ms_ = emscripten_get_now();
  paint13_page_input();
}

// --- Polls and delays -----------------------------------------------------

void WebFrontend::poll(PollKind kind) {
  replay_over();
  if (screenshot_due_) take_screenshot(kind);
  if (watch_.saw(kind)) paint13_page_prompt(watch_.waits_for_key() ? 1 : 0);
  desktop_.poll();
  present_if_due();
  // (Told after the frame: the page shows both in the same turn.)
  if (pictures_.look(picture_facts())) tell_status();
  // The first frame shown, the program reads no input before its files are there.
  if (!folder_taken_) take_folder();
  // While keys are being typed for the user, the program is not kept waiting.
  if (news_.fresh(kind) || pc::queued_input_ready(kind) || desktop_.busy()) {
    news_.take(kind);
    frame_checked_ = false;  // the program runs again
    last_activity_ms_ = emscripten_get_now();
    return;
  }
  // This input has nothing new since the program last read it: the browser
  // runs until its next frame, delivering the events that come meanwhile.
  watch_folder();
  wait_frame();
  if (screenshot_due_) take_screenshot(kind);
  present_if_due();
  news_.take(kind);
  frame_checked_ = false;
}

void WebFrontend::delay(unsigned ms) {
  replay_over();
  present_if_due();
  emscripten_sleep(ms);
  frame_checked_ = false;
}

void WebFrontend::wait_frame() {
  // While the program has had no input and drawn nothing new for a while,
  // nothing can change before the next input: the page then draws no
  // frames for it, and the loop turns again when an input comes.
  const bool idle = emscripten_get_now() - last_activity_ms_ > kIdleAfterMs;
  paint13_page_wait_frame(idle ? 1 : 0);
  ++frame_;
}

void WebFrontend::take_folder() {
  paint13_page_wait_files();
  folder_signature_ = folder_signature();
  folder_taken_ = true;
}

void WebFrontend::watch_folder() {
  if (!folder_taken_) return;
  const double now = emscripten_get_now();
  if (now < next_folder_check_ms_) return;
  next_folder_check_ms_ = now + kFolderCheckIntervalMs;
  save_untold_ = false;
  const std::uint64_t signature = folder_signature();
  if (signature == folder_signature_) return;
  folder_signature_ = signature;
  paint13_page_files_changed();
}

void WebFrontend::exiting(int status) {
  replay_over();
  paint13_page_session_end(steps_ != nullptr && steps_->unsaved() ? 0 : 1);
  // The last picture (the text mode shows black), whatever frame this is.
  if (picture_changed()) present();
  folder_signature_ = folder_signature();
  save_untold_ = false;
  if (watch_.waits_for_key()) paint13_page_prompt(0);
  const std::string console = cp437_to_utf8(text_mode_output());
  paint13_page_ended(status, console.c_str());
}

// --- The end with the picture unsaved ---------------------------------------

bool WebFrontend::stay_after_end(bool unsaved) {
  if (!unsaved) return false;
  // The last screen stays as it was painted: the canvas is not painted
  // again, and the page hands the editor no input meanwhile.
  replay_over();
  if (watch_.waits_for_key()) paint13_page_prompt(0);
  end_answer_ = -1;
  paint13_page_end_wait(1);
  while (end_answer_ < 0) wait_frame();
  paint13_page_end_wait(0);
  if (end_answer_ == 0) return false;
  recorder_.line_at_end("undo");
  return true;
}

void WebFrontend::end_answer(bool back) {
  end_answer_ = back ? 1 : 0;
  paint13_page_input();
}

// --- Runs again of the session ------------------------------------------------

void WebFrontend::replay_poll() {
  if (!replaying_) {
    replaying_ = true;
    replay_polls_ = 0;
    replay_slice_ms_ = paint13_page_replay(1);
    replay_yielded_ms_ = emscripten_get_now();
  }
  // The clock is read every few polls: a poll of a run again is short.
  constexpr unsigned kPollsPerLook = 8;
  if (replay_polls_++ % kPollsPerLook != 0) return;
  if (emscripten_get_now() - replay_yielded_ms_ < replay_slice_ms_) return;
  paint13_page_yield();
  replay_yielded_ms_ = emscripten_get_now();
}

void WebFrontend::replay_over() {
  if (!replaying_) return;
  replaying_ = false;
  paint13_page_replay(0);
  // (An event may come while they are handed on: it goes at once.)
  std::vector<std::function<void()>> events = std::move(deferred_);
  deferred_.clear();
  for (const std::function<void()>& event : events) event();
}

bool WebFrontend::deferred(std::function<void()> event) {
  if (!replaying_) return false;
  deferred_.push_back(std::move(event));
  return true;
}

// --- The picture's status ---------------------------------------------------

void WebFrontend::tell_status() {
  const frontends::PictureStatus& status = pictures_.status();
  const Machine& m = machine();
  const auto at = static_cast<std::size_t>(3 * (status.colour & 0xFF));
  const int rgb = (frontends::dac_to_8bit(m.dac[at]) << 16) |
                  (frontends::dac_to_8bit(m.dac[at + 1]) << 8) |
                  frontends::dac_to_8bit(m.dac[at + 2]);
  paint13_page_status(frontends::status_text(status).c_str(), status.colour, rgb,
                      status.unsaved ? 1 : 0);
}

void WebFrontend::file_done(const FileNews& news) {
  if (pictures_.file_done(news, picture_facts())) tell_status();
  // A save or load run again by undo or redo touched no file: nothing to tell.
  if (steps_ != nullptr && steps_->replaying()) return;
  if (news.kind == FileNews::Kind::Written) save_untold_ = true;
  paint13_page_note(frontends::file_note(news).c_str());
}

// --- Events ---------------------------------------------------------------

frontends::UnitFrame WebFrontend::lay_out(double left, double top, double width, double height,
                                          double ratio, bool aspect) {
  canvas_ = frontends::fit_frame_in_units(left, top, width, height, ratio, aspect);
  ratio_ = ratio;
  return canvas_;
}

void WebFrontend::pointer_at(double x, double y) {
  const frontends::FramePoint p = frontends::frame_point_in_units(canvas_, ratio_, x, y);
  pointer_moved(p.x, p.y);
}

int WebFrontend::frame_pixel_at(double x, double y) const {
  const frontends::FramePoint p = frontends::frame_point_in_units(canvas_, ratio_, x, y);
  return p.y * static_cast<int>(kScreenWidth) + p.x;
}

void WebFrontend::pointer_moved(int x, int y) {
  if (deferred([this, x, y] { pointer_moved(x, y); })) return;
  frame_checked_ = false;  // the pointer may have moved
  queue_input(InputEvent::move(x, y));
  paint13_page_input();
}

void WebFrontend::button(int dom_button, bool down) {
  if (deferred([this, dom_button, down] { button(dom_button, down); })) return;
  MouseButton b = MouseButton::Left;
  switch (dom_button) {
    case 0:
      b = MouseButton::Left;
      break;
    case 1:
      b = MouseButton::Middle;
      break;
    case 2:
      b = MouseButton::Right;
      break;
    default:
      return;  // the back and forward buttons
  }
  const unsigned bit = 1u << static_cast<unsigned>(b);
  if (down) {
    held_buttons_ |= bit;
  } else {
    held_buttons_ &= ~bit;
  }
  queue_input(InputEvent::button_change(b, down));
  paint13_page_input();
}

bool WebFrontend::key(bool down, std::string_view code, std::string_view key, unsigned mods) {
  const std::uint8_t make = make_code(code);
  if (replaying_) {
    deferred_.emplace_back([this, down, c = std::string(code), k = std::string(key), mods] {
      this->key(down, c, k, mods);
    });
    return make != 0 || (down && key_word(code, key, mods) != 0);
  }
  if (!down) {
    if (make == 0) return false;
    held_keys_[make] = false;
    pc::key_up(make);
    paint13_page_input();
    return true;
  }
  // A held key repeats as the keyboard's typematic does: its make code
  // again, and its key word again.
  if (make != 0) held_keys_[make] = true;
  const std::uint16_t word = key_word(code, key, mods);
  // The make code at port 60h now; the key word in order with the mouse,
  // through the one rule of key arrival (lost while interrupts are off),
  // and behind what is still being typed for the user (a paste).
  if (make != 0) pc::key_down(make, 0);
  if (word != 0) queue_input(InputEvent::key_word(word));
  paint13_page_input();
  return make != 0 || word != 0;
}

void WebFrontend::paste(std::string_view utf8) {
  if (deferred([this, text = std::string(utf8)] { paste(text); })) return;
  desktop_.paste(utf8);
  paint13_page_input();
}

void WebFrontend::focus_lost() {
  if (deferred([this] { focus_lost(); })) return;
  for (std::size_t make = 1; make < held_keys_.size(); ++make) {
    if (!held_keys_[make]) continue;
    held_keys_[make] = false;
    pc::key_up(static_cast<std::uint8_t>(make));
  }
  for (int b = 0; b < 3; ++b) {
    if ((held_buttons_ & (1u << b)) != 0) {
      queue_input(InputEvent::button_change(static_cast<MouseButton>(b), false));
    }
  }
  held_buttons_ = 0;
  paint13_page_input();
}

void WebFrontend::screenshot_asked() {
  screenshot_due_ = true;
  wake();
}

void WebFrontend::take_screenshot(PollKind kind) {
  screenshot_due_ = false;
  ++screenshots_;
  const frontends::ScreenshotNames names =
      frontends::screenshot_names((screenshots_ - 1) % frontends::kMaxScreenshotNumber + 1);
  const Machine& m = machine();
  recorder_.screenshot(kind, names.frame, names.four_by_three);
  const auto hand_over = [](const std::string& name, const PngParts& png, bool last) {
    paint13_page_screenshot(name.c_str(), png.head.data(), static_cast<int>(png.head.size()),
                            png.scanlines.data(), static_cast<int>(png.scanlines.size()),
                            last ? 1 : 0);
  };
  hand_over(names.frame, png_parts(frontends::screen_image(m, frontends::Shape::Frame)), false);
  hand_over(names.four_by_three,
            png_parts(frontends::screen_image(m, frontends::Shape::FourByThree)), true);
}

// --- Presenting -----------------------------------------------------------

bool WebFrontend::picture_changed() const { return shown_.differs_from(machine()); }

void WebFrontend::present_if_due() {
  // The frame is compared only when the program may have drawn, or an
  // event may have moved the pointer, since it was last found unchanged;
  // a change found within a frame already painted waits for the next one.
  if (frame_checked_) return;
  if (presented_ && presented_frame_ == frame_) return;
  if (!presented_ || picture_changed()) present();
  frame_checked_ = true;
}

void WebFrontend::present() {
  const Machine& m = machine();
  shown_.keep(m);

  frontends::compose_picture(m, picture_);
  // 0xAARRGGBB words to R, G, B, A bytes (the words are stored little-endian).
  for (std::size_t i = 0; i < kScreenBytes; ++i) {
    const std::uint32_t p = picture_[i];
    rgba_[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
  }
  paint13_page_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()));
  presented_ = true;
  presented_frame_ = frame_;
  last_activity_ms_ = emscripten_get_now();
}

}  // namespace pc::web
