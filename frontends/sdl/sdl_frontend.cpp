#include "frontends/sdl/sdl_frontend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/editor_view.h"
#include "frontends/sdl/key_codes.h"
#include "frontends/sdl/latency_probe.h"
#include "frontends/sdl/picture_opening.h"
#include "frontends/sdl/screenshot_files.h"
#include "frontends/sdl/window_title.h"
#include "frontends/sdl/x11_clipboard.h"
#include "platform/code_page_437.h"
#include "platform/dos_services.h"
#include "platform/input_queue.h"
#include "platform/key_arrival.h"

namespace pc::window {

namespace {

constexpr int kFrameWidth = static_cast<int>(kScreenWidth);
constexpr int kFrameHeight = static_cast<int>(kScreenHeight);
constexpr int kDefaultRefreshHz = 60;
// How long a sleep until the next event lasts where SDL cannot block on
// the window system, or when blocking failed.
constexpr std::chrono::milliseconds kNoNativeWait{16};

// Video drivers on which SDL waits for an event by blocking on the window
// system; on the others (dummy, offscreen, kmsdrm) it looks every millisecond.
bool blocks_on_events(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* name : {"x11", "wayland", "windows", "cocoa"}) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// Video drivers whose window surface is memory that the window system
// copies from (a shared-memory image on X11), kept between presents: there
// the frame is scaled into it here, where SDL's software renderer would,
// unless SDL_RENDER_DRIVER asks for another renderer.
bool draws_into_surface(const char* driver) {
  if (driver == nullptr) return false;
  const char* renderer = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (renderer != nullptr && SDL_strcasecmp(renderer, "software") != 0) return false;
  for (const char* name : {"x11", "dummy", "offscreen"}) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// Runs on SDL's timer thread: asks the window's thread for its status title back.
Uint32 restore_title_later(Uint32 /*interval*/, void* param) {
  SDL_Event e{};
  e.type = static_cast<Uint32>(reinterpret_cast<std::uintptr_t>(param));
  SDL_PushEvent(&e);
  return 0;
}

// The editor's state as the title tells it.
frontends::PictureFacts picture_facts() {
  const editor::View v = editor::view();
  return {v.has_canvas, v.width,
          v.height,     v.format == 1 ? frontends::Format::Bmp : frontends::Format::Pic,
          v.colour,     v.cells};
}

}  // namespace

SdlFrontend::SdlFrontend()
    : desktop_(watch_, [this](const std::string& text) {
        // Why a dropped file does nothing: on standard error, and in the
        // window's title for a while, where its user sees it.
        std::fprintf(stderr, "paint13: %s\n", text.c_str());
        if (window_ != nullptr) show_title_for_a_while(desktop_title(text));
      }) {
  // Any picture dropped is made one the editor opens, in its own folder.
  desktop_.open_pictures_with(
      [](const std::string& host_path, std::string& why) -> std::optional<std::string> {
        const auto picture = prepare_picture(host_path, why);
        if (!picture) return std::nullopt;
        return enter_picture_folder(*picture, why);
      });
}

SdlFrontend::~SdlFrontend() { close(); }

bool SdlFrontend::open(const WindowOptions& options, std::string& error) {
  options_ = options;
  if (options_.report_first_frame) probe_ = std::make_unique<LatencyProbe>(options_.process_start);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  const char* driver = SDL_GetCurrentVideoDriver();
  native_wait_ = blocks_on_events(driver);
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    // A 320 x 200 frame needs no GPU: SDL's software renderer into the X
    // server's shared-memory image opens in a few milliseconds, where a GL
    // context can take a tenth of a second (SDL_RENDER_DRIVER still chooses).
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }

  // The scale asked for, or the largest that fits the desktop if less.
  int scale = std::max(1, options_.scale);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::min(scale, frontends::fit_scale(usable.w, usable.h, options_.aspect));
  }
  const frontends::Rect window = frontends::scaled_frame(scale, options_.aspect);
  const frontends::Rect smallest = frontends::scaled_frame(1, options_.aspect);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kProgramTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             window.w, window.h, flags);
  if (window_ == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, smallest.w, smallest.h);

  use_surface_ = draws_into_surface(driver) && SDL_GetWindowSurface(window_) != nullptr;
  if (!use_surface_) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) {
      error = SDL_GetError();
      close();
      return false;
    }
    create_texture();
    if (texture_ == nullptr) {
      error = SDL_GetError();
      close();
      return false;
    }
  }
  SDL_StartTextInput();
  SDL_InitSubSystem(SDL_INIT_TIMER);
  title_event_ = SDL_RegisterEvents(1);
  set_file_watcher(this);
  lay_out();
  read_refresh_rate();
  return true;
}

void SdlFrontend::create_texture() {
  if (renderer_ == nullptr) return;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kFrameWidth, kFrameHeight);
  if (texture_ != nullptr) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  recompose_ = true;
  redraw_ = true;
}

void SdlFrontend::close() {
  if (file_watcher() == this) set_file_watcher(nullptr);
  if (title_timer_ != 0) SDL_RemoveTimer(title_timer_);
  title_timer_ = 0;
  // Forgotten before they are destroyed: should the window system fail
  // meanwhile and the process exit from inside SDL, nothing is torn down twice.
  SDL_Texture* const texture = std::exchange(texture_, nullptr);
  SDL_Renderer* const renderer = std::exchange(renderer_, nullptr);
  SDL_Window* const window = std::exchange(window_, nullptr);
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  if (window != nullptr) SDL_Quit();
}

void SdlFrontend::exiting(int /*status*/) {
  if (store_ != nullptr && steps_ != nullptr && !steps_->unsaved()) store_->remove_own();
  close();
}

void SdlFrontend::set_store(SessionStore* store) {
  store_ = store;
  if (store_ != nullptr && store_->has_left()) {
    standing_title_ = recovery_offer_title();
    show_status_title();
  }
}

void SdlFrontend::restore_failed() {
  if (window_ != nullptr) show_title_for_a_while(unreadable_session_title());
}

void SdlFrontend::step_taken() {
  if (store_ == nullptr || !store_->has_left()) return;
  store_->leave_left();
  standing_title_.clear();
  show_status_title();
}

// --- Polls and delays -----------------------------------------------------

void SdlFrontend::poll(PollKind kind) {
  if (window_ == nullptr) return;
  const bool timed = pacing_.polled(kind);
  // Only what SDL has queued: the window system is asked for new events
  // when this poll waits (a poll that returns at once need not ask).
  drain();
  take_screenshot_if_due(kind);
  if (pictures_.look(picture_facts())) show_status_title();
  watch_.saw(kind);
  desktop_.poll();
  // While keys are being typed for the user, the program is not kept
  // waiting; nor on its way to a rest that may end a step (which undo and
  // the unsaved picture need to know of).
  const bool rest_due = steps_ != nullptr && steps_->rest_due();
  if (unread_.fresh(kind) || pc::queued_input_ready(kind) || desktop_.busy() || rest_due) {
    present_if_due(false);
    take(kind);
    return;
  }
  // This input has nothing new since the program last read it: sleep until
  // an event comes, or until what is due without one.
  const bool pending = present_if_due(true);
  const Pacing::Sleep sleep = pacing_.poll_sleep(pending, timed, Clock::now());
  if (sleep.until_event) {
    wait_for_event();
  } else {
    wait_until(sleep.deadline);
  }
  take_screenshot_if_due(kind);
  present_if_due(false);
  take(kind);
}

void SdlFrontend::take(PollKind kind) {
  unread_.take(kind);
  frame_checked_ = false;  // the program runs again
}

void SdlFrontend::delay(unsigned ms) {
  if (window_ == nullptr) return;
  pacing_.delayed();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  // The program stops here, having done what the input so far asked of it.
  // Events that come during the delay it has yet to see: they wait for its
  // next wait to be shown at once.
  present_if_due(true);
  for (;;) {
    pump();
    const bool pending = present_if_due(false);
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      frame_checked_ = false;
      return;
    }
    wait_until(pending ? std::min(deadline, std::max(now, pacing_.next_slot())) : deadline);
  }
}

void SdlFrontend::pump() {
  SDL_PumpEvents();
  drain();
}

void SdlFrontend::drain() {
  // Takes what is queued without asking the window system again for each
  // event (SDL_PollEvent would).
  SDL_Event event;
  while (window_ != nullptr &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle(event);
  }
}

void SdlFrontend::wait_until(Clock::time_point deadline) {
  const Clock::time_point now = Clock::now();
  if (deadline <= now) return;
  // Rounded up: a wait cut short would come back and spin.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(ms, 1000))) != 0) {
    handle(event);
    drain();
  }
}

void SdlFrontend::wait_for_event() {
  if (!native_wait_) {
    // SDL would look for events every millisecond: one look a display frame is less.
    wait_until(Clock::now() + kNoNativeWait);
    return;
  }
  SDL_Event event;
  if (SDL_WaitEvent(&event) != 0) {
    handle(event);
    drain();
    return;
  }
  // The wait itself failed: come back after a while rather than spin.
  wait_until(Clock::now() + kNoNativeWait);
}

// --- Events ---------------------------------------------------------------

void SdlFrontend::handle(const SDL_Event& event) {
  frame_checked_ = false;  // a mouse event moves the pointer, a window event may need a redraw
  if (title_event_ != static_cast<Uint32>(-1) && event.type == title_event_) {
    title_timer_ = 0;
    show_status_title();
    return;
  }
  const std::uint64_t generation = machine().input_generation;
  handle_event(event);
  const bool key_or_button = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP ||
                             event.type == SDL_TEXTINPUT || event.type == SDL_MOUSEBUTTONDOWN ||
                             event.type == SDL_MOUSEBUTTONUP;
  if (key_or_button && machine().input_generation != generation) pacing_.key_or_button();
}

void SdlFrontend::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The window was closed: the program ends here, saving nothing
      // (asked first when the picture is unsaved).
      if (!may_close()) break;
      if (recorder_ != nullptr) recorder_->note("The window was closed here.");
      closing_ = true;
      pc::terminate(0);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          lay_out();
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          redraw_ = true;
          break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          read_refresh_rate();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET:
      create_texture();
      break;
    case SDL_KEYDOWN:
      key_down(event.key);
      break;
    case SDL_KEYUP:
      key_up(event.key);
      break;
    case SDL_TEXTINPUT:
      text_input(event.text.text);
      break;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        desktop_.dropped(event.drop.file);
        SDL_free(event.drop.file);
      }
      break;
    case SDL_MOUSEMOTION:
      pointer_moved(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (probe_ && event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        probe_->left_press(event.button.timestamp);
      }
      button(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
             event.button.y);
      break;
    default:
      break;
  }
}

void SdlFrontend::key_down(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT) != 0) {
    // Alt+Enter belongs to the window, not to the program.
    if (key.repeat == 0) toggle_fullscreen();
    swallowed_key_ = k.scancode;
    return;
  }
  if (k.sym == SDLK_F5 && (k.mod & KMOD_CTRL) != 0) {
    // Ctrl+F5 belongs to the window too: a screenshot.
    if (key.repeat == 0) screenshot_due_ = true;
    swallowed_key_ = k.scancode;
    return;
  }
  if (rewind_key(key)) return;
  if (restore_key(key)) return;
  if (paste_key(key)) return;
  // A held key repeats as the keyboard's typematic does: its make code
  // again, and its key word again (a key word that comes as text follows).
  last_make_code_ = make_code(k.scancode);
  pc::key_down(last_make_code_, 0);
  if (const std::uint16_t word = key_word(k.scancode, k.sym, k.mod); word != 0) deliver_key(word);
}

void SdlFrontend::key_up(const SDL_KeyboardEvent& key) {
  if (key.keysym.scancode == swallowed_key_) {
    swallowed_key_ = SDL_SCANCODE_UNKNOWN;
    return;
  }
  if (const std::uint8_t make = make_code(key.keysym.scancode); make != 0) pc::key_up(make);
}

bool SdlFrontend::paste_key(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  const bool ctrl_v = k.sym == SDLK_v && (k.mod & KMOD_CTRL) != 0 && (k.mod & KMOD_ALT) == 0;
  const bool shift_insert = k.scancode == SDL_SCANCODE_INSERT && (k.mod & KMOD_SHIFT) != 0;
  if (!ctrl_v && !shift_insert) return false;
  swallowed_key_ = k.scancode;
  if (key.repeat != 0) return true;
  // On X the clipboard is read here: SDL reads a large text, which comes
  // in pieces, as none, and leaves its owner waiting for the rest. Only
  // its start is needed (a UTF-8 character has at most 4 bytes). SDL
  // answers the request itself when the window owns the clipboard.
  std::optional<std::string> text;
  const char* const driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "x11") {
    text = read_x11_clipboard_start(4 * frontends::kMaxPastedCharacters, [] { SDL_PumpEvents(); });
  }
  if (!text && SDL_HasClipboardText() == SDL_TRUE) {
    if (char* const sdl_text = SDL_GetClipboardText(); sdl_text != nullptr) {
      text = sdl_text;
      SDL_free(sdl_text);
    }
  }
  if (text && !text->empty()) desktop_.paste(*text);
  return true;
}

bool SdlFrontend::rewind_key(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  if ((k.mod & KMOD_CTRL) == 0 || (k.mod & KMOD_ALT) != 0) return false;
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  frontends::Rewind rewind = frontends::Rewind::Undo;
  if (k.sym == SDLK_z) {
    rewind = shift ? frontends::Rewind::Redo : frontends::Rewind::Undo;
  } else if (k.sym == SDLK_y && !shift) {
    rewind = frontends::Rewind::Redo;
  } else {
    return false;
  }
  swallowed_key_ = k.scancode;
  // A held key asks again at each repeat: one step a repeat.
  if (steps_ != nullptr) steps_->request(rewind);
  return true;
}

bool SdlFrontend::restore_key(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  if (k.sym != SDLK_r || (k.mod & KMOD_CTRL) == 0 || (k.mod & (KMOD_ALT | KMOD_SHIFT)) != 0) {
    return false;
  }
  swallowed_key_ = k.scancode;
  if (key.repeat != 0 || store_ == nullptr || steps_ == nullptr || !store_->has_left()) return true;
  const std::optional<ReadSession> read = store_->take_left();
  standing_title_.clear();
  if (!read) {
    show_title_for_a_while(unreadable_session_title());
    return true;
  }
  steps_->restore(read->kept);
  show_title_for_a_while(restored_title(read->damaged, read->other_version));
  return true;
}

bool SdlFrontend::may_close() {
  if (steps_ == nullptr || !steps_->unsaved() || window_ == nullptr) return true;
  const CloseQuestion q = close_question();
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
       q.stay.c_str()},
      {0, 1, q.close.c_str()},
  };
  const SDL_MessageBoxData box{
      SDL_MESSAGEBOX_WARNING, window_, q.title.c_str(), q.text.c_str(), 2, buttons, nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&box, &chosen) != 0) {
    // No box to ask with (an X server without its fonts, say): the title
    // asks, and a second close is the answer.
    std::fprintf(stderr, "paint13: cannot ask before closing: %s\n", SDL_GetError());
    if (close_asked_) return true;
    close_asked_ = true;
    standing_title_ = close_again_title();
    SDL_SetWindowTitle(window_, standing_title_.c_str());
    return false;
  }
  redraw_ = true;
  return chosen == 1;
}

bool SdlFrontend::stay_after_end(bool unsaved) {
  if (window_ == nullptr || closing_ || !unsaved) return false;
  if (title_timer_ != 0) SDL_RemoveTimer(title_timer_);
  title_timer_ = 0;
  SDL_SetWindowTitle(window_, ended_unsaved_title().c_str());
  // The last screen stays as it was presented: the texture is not composed again.
  for (;;) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) return false;
    switch (event.type) {
      case SDL_QUIT:
        return false;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = event.key.keysym;
        const bool ctrl = (k.mod & KMOD_CTRL) != 0;
        const bool plain = (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0;
        if (k.sym == SDLK_z && ctrl && (k.mod & (KMOD_ALT | KMOD_SHIFT)) == 0) {
          swallowed_key_ = k.scancode;
          show_status_title();
          if (recorder_ != nullptr) recorder_->line_at_end("undo");
          return true;
        }
        // A fresh press: the Esc held to end the editor still repeats.
        const bool ends = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER || k.sym == SDLK_ESCAPE;
        if (ends && plain && event.key.repeat == 0) return false;
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) lay_out();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_RESTORED) {
          // The window system asks for the window again: all of it.
          redraw_ = true;
          present(false);
        }
        break;
      case SDL_RENDER_DEVICE_RESET:
      case SDL_RENDER_TARGETS_RESET:
        // The texture is lost with the device; the frame left is the machine's.
        create_texture();
        present(true);
        break;
      default:
        break;
    }
  }
}

void SdlFrontend::text_input(const char* utf8) {
  // The text of the last key pressed, with that key's scan code.
  for (const char c : pc::utf8_to_cp437(utf8)) {
    deliver_key(static_cast<std::uint16_t>((last_make_code_ << 8) | static_cast<std::uint8_t>(c)));
  }
}

void SdlFrontend::deliver_key(std::uint16_t key_word) {
  // In order with the mouse, through the one rule of key arrival: lost if
  // it comes while interrupts are off (the scan code still reaches port
  // 60h); behind what is still being typed for the user (a paste).
  queue_input(InputEvent::key_word(key_word));
}

void SdlFrontend::pointer_moved(int window_x, int window_y) {
  const int x = static_cast<int>(window_x * out_per_window_x_);
  const int y = static_cast<int>(window_y * out_per_window_y_);
  const bool over_frame = x >= frame_rect_.x && x < frame_rect_.x + frame_rect_.w &&
                          y >= frame_rect_.y && y < frame_rect_.y + frame_rect_.h;
  if (over_frame != host_cursor_hidden_) {
    SDL_ShowCursor(over_frame ? SDL_DISABLE : SDL_ENABLE);
    host_cursor_hidden_ = over_frame;
  }
  const frontends::FramePoint p = frontends::frame_point(frame_rect_, x, y);
  queue_input(InputEvent::move(p.x, p.y));
}

void SdlFrontend::button(std::uint8_t sdl_button, bool down, int window_x, int window_y) {
  pointer_moved(window_x, window_y);
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      queue_input(InputEvent::button_change(MouseButton::Left, down));
      break;
    case SDL_BUTTON_RIGHT:
      queue_input(InputEvent::button_change(MouseButton::Right, down));
      break;
    case SDL_BUTTON_MIDDLE:
      queue_input(InputEvent::button_change(MouseButton::Middle, down));
      break;
    default:
      break;
  }
}

// --- Screenshots ----------------------------------------------------------

void SdlFrontend::take_screenshot_if_due(PollKind kind) {
  if (!screenshot_due_ || window_ == nullptr) return;
  screenshot_due_ = false;
  std::string error;
  const auto names = save_screenshots(".", machine(), &error);
  if (!names) {
    std::fprintf(stderr, "paint13: cannot write a screenshot: %s\n", error.c_str());
    show_title_for_a_while(no_screenshot_title(error));
    return;
  }
  if (recorder_ != nullptr) recorder_->screenshot(kind, names->frame, names->four_by_three);
  show_title_for_a_while(screenshot_title(*names));
}

void SdlFrontend::recording_stopped(const std::string& why) {
  if (window_ == nullptr) return;
  show_title_for_a_while(recording_stopped_title(why));
}

void SdlFrontend::show_title_for_a_while(const TitleNote& note) {
  SDL_SetWindowTitle(window_, note.text.c_str());
  if (title_timer_ != 0) SDL_RemoveTimer(title_timer_);
  title_timer_ = 0;
  if (title_event_ == static_cast<Uint32>(-1)) return;
  // The timer's one parameter carries the event type to restore_title_later.
  title_timer_ = SDL_AddTimer(note.ms, restore_title_later,
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): never dereferenced
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>(title_event_)));
}

// --- The picture's status -------------------------------------------------

void SdlFrontend::show_status_title() {
  // A title that tells of something for a while keeps its time.
  if (window_ == nullptr || title_timer_ != 0) return;
  SDL_SetWindowTitle(
      window_, standing_title_.empty() ? status_title(pictures_).c_str() : standing_title_.c_str());
}

void SdlFrontend::file_done(const FileNews& news) {
  if (window_ == nullptr) return;
  pictures_.file_done(news, picture_facts());
  // A save or load run again by undo or redo touched no file: nothing to tell.
  if (steps_ != nullptr && steps_->replaying()) return;
  show_title_for_a_while(file_title(news, options_.file_note_ms));
}

// --- The window -----------------------------------------------------------

void SdlFrontend::lay_out() {
  int out_w = 0;
  int out_h = 0;
  int win_w = 0;
  int win_h = 0;
  SDL_Surface* const surface = use_surface_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (surface != nullptr) {
    out_w = surface->w;
    out_h = surface->h;
  } else if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) {
    SDL_GetWindowSize(window_, &out_w, &out_h);
  }
  SDL_GetWindowSize(window_, &win_w, &win_h);
  out_per_window_x_ = win_w > 0 ? static_cast<double>(out_w) / win_w : 1.0;
  out_per_window_y_ = win_h > 0 ? static_cast<double>(out_h) / win_h : 1.0;
  frame_rect_ = frontends::fit_frame(out_w, out_h, options_.aspect);
}

void SdlFrontend::read_refresh_rate() {
  int hz = kDefaultRefreshHz;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    hz = mode.refresh_rate;
  }
  pacing_.set_frame_interval(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                             hz);
}

void SdlFrontend::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  lay_out();
  redraw_ = true;
}

// --- Presenting -----------------------------------------------------------

bool SdlFrontend::picture_changed() const { return shown_.differs_from(machine()); }

bool SdlFrontend::present_if_due(bool at_wait) {
  // The frame is compared only when the program may have drawn, or an
  // event may have moved the pointer, since it was last found unchanged.
  const bool changed = recompose_ || !presented_ || (!frame_checked_ && picture_changed());
  if (!changed) frame_checked_ = true;
  switch (pacing_.present(changed || redraw_, at_wait, Clock::now())) {
    case Pacing::Present::Nothing:
      return false;
    case Pacing::Present::Later:
      return true;
    case Pacing::Present::Now:
      present(changed);
      return false;
  }
  return false;
}

void SdlFrontend::present(bool recompose) {
  ChangedRects changes;
  if (recompose) {
    // The picture is composed anew only where the machine's frame changed
    // since it was last kept; the rest of it still shows what it did.
    if (composed_) {
      changes = frame_changes(shown_, machine());
      for (std::size_t i = 0; i < changes.count; ++i) {
        frontends::compose_picture_part(machine(), picture_, changes.rects[i]);
      }
    } else {
      frontends::compose_picture(machine(), picture_);
      changes.rects[0] = {0, 0, kFrameWidth, kFrameHeight};
      changes.count = 1;
      composed_ = true;
    }
    shown_.keep(machine());
    if (!use_surface_) SDL_UpdateTexture(texture_, nullptr, picture_.data(), kFrameWidth * 4);
    recompose_ = false;
  }
  if (use_surface_) {
    // What the window system may have lost (an expose, a resize) is drawn
    // whole; otherwise only what changed since the last present.
    if (redraw_) {
      surface_.present_whole(window_, frame_rect_, picture_);
    } else {
      surface_.present_changes(window_, frame_rect_, picture_, changes);
    }
  } else {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{frame_rect_.x, frame_rect_.y, frame_rect_.w, frame_rect_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }
  const Clock::time_point presented_at = Clock::now();
  pacing_.presented(presented_at);
  redraw_ = false;
  presented_ = true;
  if (probe_) probe_->presented(presented_at);
}

}  // namespace pc::window
