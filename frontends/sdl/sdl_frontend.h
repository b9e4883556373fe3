// The window front end: shows the machine's frame in an SDL window and
// feeds the window's keyboard and mouse to the machine.
//
// The program polls its inputs without pause; the front end turns that
// into waiting. Each kind of poll remembers the input it last saw: a poll
// that finds something newer returns at once, so every input of the
// program learns of an event within the same turn of its loop; a poll with
// nothing new sleeps, as pacing.h says, until the next event when nothing
// else is due. The window's picture is presented only when the frame or the
// pointer changed since the last present: at once when the program waits
// after a key or a button, otherwise at its frame slot or, from half a frame
// on, at the next poll (pacing.h). Where the frame is scaled in software
// (X11, and SDL's dummy and offscreen drivers), the window's own surface
// keeps the picture and a present composes, draws and sends only the
// rectangles that changed (picture_changes.h, window_surface.h).
//
// The window's title tells of the picture (picture_status.h): its name,
// size, format, painting colour and whether it is unsaved, read from the
// editor's view at every poll; after a save or a load (the platform's file
// news) it says for a few seconds what was written or read. Its texts are
// composed in window_title.h.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "frontends/common/desktop_input.h"
#include "frontends/common/frame_picture.h"
#include "frontends/common/picture_status.h"
#include "frontends/common/program_watch.h"
#include "frontends/common/session_recorder.h"
#include "frontends/common/session_steps.h"
#include "frontends/sdl/pacing.h"
#include "frontends/sdl/session_store.h"
#include "frontends/sdl/window_surface.h"
#include "frontends/sdl/window_title.h"
#include "platform/file_news.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace pc::window {

class LatencyProbe;

struct WindowOptions {
  int scale = 3;  // initial whole-number scale of the frame
  bool fullscreen = false;
  bool aspect = false;  // pixels 1.2 times as tall as wide, as on a 4:3 monitor
  // Report the window's latency on stderr (latency_probe.h), timing the
  // first frame from `process_start`.
  bool report_first_frame = false;
  std::chrono::steady_clock::time_point process_start = std::chrono::steady_clock::now();
  // How long the title tells of a file saved or loaded before it shows
  // the picture's status again.
  unsigned file_note_ms = kFileNoteMs;
};

class SdlFrontend final : public Frontend, public FileWatcher {
 public:
  SdlFrontend();
  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  // Opens the window; SDL's video subsystem must be up. False, with
  // `error` saying why, when the window or its renderer cannot be had.
  bool open(const WindowOptions& options, std::string& error);
  SDL_Window* sdl_window() const { return window_; }

  // Tells `recorder` (which watches the machine's reads) of each screenshot.
  void record_with(frontends::SessionRecorder* recorder) { recorder_ = recorder; }
  // The recording could not be written and stopped: the title says so for
  // a moment, as for a screenshot.
  void recording_stopped(const std::string& why);

  // The session's steps: Ctrl+Z asks them to undo, Ctrl+Y and Ctrl+Shift+Z
  // to redo (the keys never reach the program), and closing the window
  // while their picture is unsaved asks first.
  void set_steps(frontends::SessionSteps* steps) { steps_ = steps; }
  // The program has ended. With its picture unsaved (and the window not
  // closed), the window stays open on the last screen, its title saying
  // so, until Enter, Esc or a close (false: paint13 ends) or Ctrl+Z (true:
  // back to the editor's last rest).
  bool stay_after_end(bool unsaved);
  // Where the session is kept: the title offers the session left for
  // Ctrl+R, which restores it; the own file goes at a clean end with
  // nothing unsaved.
  void set_store(SessionStore* store);
  // A step was taken: the offer of the session left lapses.
  void step_taken();
  // The session restored went another way: the editor started anew.
  void restore_failed();

  void poll(PollKind kind) override;
  void delay(unsigned ms) override;
  // Closes the window and shuts SDL down.
  void exiting(int status) override;
  // A save or a load went through (installed as the file watcher while
  // the window is open).
  void file_done(const FileNews& news) override;

  // Files opened from the desktop and text pasted, typed for the user.
  frontends::DesktopInput& desktop() { return desktop_; }

 private:
  using Clock = std::chrono::steady_clock;

  void close();
  // Handles every event that has come (pump) or that is queued (drain).
  void pump();
  void drain();
  void handle(const SDL_Event& event);
  void handle_event(const SDL_Event& event);
  // Waits for one event (and handles it) or for `deadline`.
  void wait_until(Clock::time_point deadline);
  // Waits for one event, however long it takes, and handles it.
  void wait_for_event();
  // The input as it is now counts as seen by `kind`.
  void take(PollKind kind);

  // Presents when the picture needs it and the pacing allows; `at_wait`:
  // the program is about to sleep. True while a change still waits to be shown.
  bool present_if_due(bool at_wait);
  bool picture_changed() const;
  void present(bool recompose);

  void lay_out();
  void read_refresh_rate();
  void toggle_fullscreen();
  void create_texture();

  // Ctrl+F5: both screenshots into the working folder, at a poll (one
  // asked for during a delay waits for the next), and the window's title
  // says for a moment what was written.
  void take_screenshot_if_due(PollKind kind);
  void show_title_for_a_while(const TitleNote& note);
  // The title when it tells of nothing for a while (window_title.h).
  void show_status_title();

  void key_down(const SDL_KeyboardEvent& key);
  void key_up(const SDL_KeyboardEvent& key);
  void text_input(const char* utf8);
  void deliver_key(std::uint16_t key_word);
  // Shift+Insert and Ctrl+V: the clipboard's text is typed; the keys stay
  // with the window. True when `key` was one of them.
  bool paste_key(const SDL_KeyboardEvent& key);
  // Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z: undo and redo, kept by the window. True
  // when `key` was one of them.
  bool rewind_key(const SDL_KeyboardEvent& key);
  // Ctrl+R: the session left is restored. True when `key` was it.
  bool restore_key(const SDL_KeyboardEvent& key);
  // The window is being closed: false when the picture is unsaved and the
  // user chooses to go back to it.
  bool may_close();
  void pointer_moved(int window_x, int window_y);
  void button(std::uint8_t sdl_button, bool down, int window_x, int window_y);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Where the frame is scaled in software, the window's own surface instead
  // of a renderer: a present sends only what changed.
  bool use_surface_ = false;
  WindowSurface surface_;

  // Where the frame sits, in renderer output pixels, and the ratio of
  // output pixels to window coordinates (they differ on high-density screens).
  frontends::Rect frame_rect_;
  double out_per_window_x_ = 1.0;
  double out_per_window_y_ = 1.0;
  bool host_cursor_hidden_ = false;

  Pacing pacing_;
  bool native_wait_ = false;  // SDL_WaitEvent sleeps until the window system has an event
  bool presented_ = false;
  // The latency report, only when options_.report_first_frame asks for it.
  std::unique_ptr<LatencyProbe> probe_;
  bool recompose_ = true;  // the texture no longer matches the kept state
  bool redraw_ = true;     // the window needs its picture again (resize, expose)
  // The frame was found equal to the kept state, and neither the program
  // nor an event has run since.
  bool frame_checked_ = false;

  // What the last present showed: the machine's frame, and the picture
  // composed of it (once composed_, kept up to date a changed part at a time).
  frontends::ShownFrame shown_;
  frontends::Picture picture_{};
  bool composed_ = false;

  // For each PollKind, the input its last poll saw.
  UnreadInput unread_;

  bool screenshot_due_ = false;
  frontends::SessionRecorder* recorder_ = nullptr;
  frontends::SessionSteps* steps_ = nullptr;
  SessionStore* store_ = nullptr;
  bool closing_ = false;      // the window was closed: paint13 ends, asking nothing more
  bool close_asked_ = false;  // the title asked for a second close
  // A title that stands in the place of the status until what it tells of
  // is over (the offer of a session left, the question before a close).
  std::string standing_title_;
  Uint32 title_event_ = 0;  // an event of our own: back to the status title
  SDL_TimerID title_timer_ = 0;
  frontends::PictureWatch pictures_;

  // Where the program is, and files and text typed for the user.
  frontends::ProgramWatch watch_;
  frontends::DesktopInput desktop_;

  std::uint8_t last_make_code_ = 0;  // scan code for the text of the last key
  // The Enter of Alt+Enter, or the key that pasted: its release stays with the window.
  SDL_Scancode swallowed_key_ = SDL_SCANCODE_UNKNOWN;
};

}  // namespace pc::window
