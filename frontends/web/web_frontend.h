// The web page front end: shows the machine's frame in the page's canvas
// and feeds the page's keyboard and mouse events to the machine.
//
// The program polls its inputs without pause and never returns to the
// browser; built with Asyncify, the front end hands control back to the
// browser from its polls. Each kind of poll remembers the input generation
// it last saw: a poll that finds a newer one returns at once, so every
// input of the program learns of an event within the same turn of its
// loop; a poll with nothing new yields until the browser's next animation
// frame, and the page's event handlers change the machine meanwhile (after
// a second with no input and nothing new to show, until the first frame
// after the next input). The canvas is painted only when display memory,
// the DAC or the pointer changed since it was last painted, and at most
// once per animation frame.
//
// The session's steps stand between the machine and the page
// (session_steps.h): the page's undo and redo go to them, and the
// program's inputs reach the recorder through them. The session is
// recorded from the start, as the window's --record does, for the page's
// Record button; its Screenshot button has both pictures of
// the screen made at the editor's next poll and handed to the page.
//
// Files live in the working folder, which the page keeps in the browser's
// IndexedDB: when the folder's listing changes (a save), the page is told,
// and copies it there.
//
// When the editor ends with the picture unsaved, the page stays on its
// last screen, its status line saying so, until the page answers: Ctrl+Z
// or the Undo button takes the editor back to its last rest, Enter or Esc
// ends it. A run again of the session (an undo, a redo, a restore) hands
// control back to the browser now and then, presenting nothing; the
// page's events that come meanwhile reach the machine once it is over.
//
// The page is told, too, when a prompt of the editor opens or closes (as
// the polls show it, program_watch.h), so that it can raise a phone's
// on-screen keyboard, and when the editor ends, with the text screen it
// ended on; and of the picture's status for its status line
// (picture_status.h): read from the editor's view at every poll, with a
// note after each save or load that went through (the platform's file news).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/desktop_input.h"
#include "frontends/common/frame_picture.h"
#include "frontends/common/picture_status.h"
#include "frontends/common/program_watch.h"
#include "frontends/common/session_recorder.h"
#include "frontends/common/session_steps.h"
#include "platform/file_news.h"
#include "platform/frontend.h"
#include "platform/machine.h"

namespace pc::web {

class WebFrontend final : public Frontend, public FileWatcher {
 public:
  WebFrontend() = default;
  WebFrontend(const WebFrontend&) = delete;
  WebFrontend& operator=(const WebFrontend&) = delete;

  // Watches the picture files. The page loads the working folder from
  // IndexedDB while the program starts: the first poll, once it has shown
  // the first frame, waits for it and takes note of it as loaded.
  void start();

  void poll(PollKind kind) override;
  void delay(unsigned ms) override;
  // Tells the page, which shows that the editor has ended and keeps the files.
  void exiting(int status) override;
  // A save or a load went through: the page's status line says so.
  void file_done(const FileNews& news) override;

  // Where the frame goes in the page's screen area, at (left, top) of
  // width x height CSS pixels in the viewport, `ratio` device pixels each:
  // the window's scaling rule in device pixels (frame_picture.h). Kept for
  // pointer_at.
  frontends::UnitFrame lay_out(double left, double top, double width, double height, double ratio,
                               bool aspect);

  // Events from the page. The pointer at (x, y) CSS pixels from the
  // canvas's top-left corner, the canvas being laid out as lay_out said.
  void pointer_at(double x, double y);
  // The frame pixel that pointer_at(x, y) would move the pointer over,
  // as y * 320 + x; the pointer stays where it is.
  int frame_pixel_at(double x, double y) const;
  // The pointer over frame pixel (x, y).
  void pointer_moved(int x, int y);
  void button(int dom_button, bool down);
  // A key pressed (`down`) or released: its physical `code`, its `key` and
  // the modifier bits of web_keys.h. False when the PC keyboard has no such
  // key and the press gives no key word, so the page may act on it itself.
  bool key(bool down, std::string_view code, std::string_view key, unsigned mods);
  // Text pasted into the page (its first line is typed, as in the window).
  void paste(std::string_view utf8);
  // The page lost the focus: releases whatever is held, as the keyboard
  // and the mouse would report it once the keys and buttons came up.
  void focus_lost();
  // The page's Screenshot button: both pictures at the next poll.
  void screenshot_asked();
  // The session so far as a script for paint13-script.
  const std::string& recording() const { return recording_; }
  // The session's steps, which stand between the machine and the page:
  // they watch the program's inputs (and hand them on to the recorder)
  // and carry out the page's undo and redo.
  void set_steps(frontends::SessionSteps* steps);
  // Undo or redo asked for (a key the page keeps, or a button).
  void rewind(frontends::Rewind which);
  // Whether a save went through since the front end last looked at the
  // working folder (a few times a second) and told the page of a change.
  bool save_untold() const { return save_untold_; }
  // Something was asked of the editor that it carries out at its next
  // rest (an undo, a restore, a screenshot): it wakes, and its polls wait
  // no longer than a frame for a while, so that the rest comes soon.
  void wake();

  // The editor has ended. With its picture unsaved, the page stays on the
  // last screen until it answers (end_answer): true when the answer is
  // to go back to the last rest.
  bool stay_after_end(bool unsaved);
  // The page's answer: back (Ctrl+Z, Undo) or the end (Enter, Esc).
  void end_answer(bool back);

 private:
  // Paints the canvas when the picture changed, unless it was painted in
  // this animation frame already.
  void present_if_due();
  bool picture_changed() const;
  void present();
  // Yields to the browser until its next animation frame.
  void wait_frame();
  // Waits until the page has loaded the working folder, and takes note of it.
  void take_folder();
  // Tells the page when the working folder changed (checked a few times a second).
  void watch_folder();
  // Hands the page both pictures of the screen (asked for: screenshot_due_).
  // Out of the polls' own code, which the browser compiles before the
  // first frame: this only when a screenshot is taken.
  void take_screenshot(PollKind kind);
  // Tells the page the picture's status.
  void tell_status();
  // At a poll of a run again: control goes back to the browser now and
  // then (every replay_slice_ms_).
  void replay_poll();
  // The run again is over (the first live poll): the events that came
  // meanwhile reach the machine, in their order.
  void replay_over();
  // Keeps an event that came during a run again for after it; false when
  // there is none, the event going to the machine now.
  bool deferred(std::function<void()> event);

  // Animation frames waited for so far, and the one of the last paint.
  std::uint64_t frame_ = 0;
  std::uint64_t presented_frame_ = 0;
  bool presented_ = false;
  // The frame was found equal to what the canvas shows, and neither the
  // program nor an event has run since.
  bool frame_checked_ = false;

  // The canvas's size and place, as last laid out, and the ratio of device
  // pixels to CSS pixels then.
  frontends::UnitFrame canvas_ = frontends::fit_frame_in_units(0, 0, 0, 0, 1, false);
  double ratio_ = 1;

  // What the canvas shows.
  frontends::ShownFrame shown_;
  frontends::Picture picture_{};
  std::array<std::uint32_t, kScreenBytes> rgba_{};  // R, G, B, A bytes per pixel

  // For each PollKind, the input generation its last poll saw.
  InputNews news_;
  // Where the program is (whether a prompt is open, as the page was last
  // told), and pasted text typed for the user.
  frontends::ProgramWatch watch_;
  frontends::DesktopInput desktop_{watch_};
  frontends::PictureWatch pictures_;

  // When the program last had input or something new to show.
  double last_activity_ms_ = 0;

  bool folder_taken_ = false;
  bool save_untold_ = false;
  std::uint64_t folder_signature_ = 0;
  double next_folder_check_ms_ = 0;

  std::string recording_;
  frontends::SessionRecorder recorder_{[this](std::string_view line) { recording_.append(line); },
                                       "paint13 session, recorded in the web page"};
  frontends::SessionSteps* steps_ = nullptr;
  bool screenshot_due_ = false;
  int screenshots_ = 0;  // taken in this page's life

  // A run again of the session is under way; when control last went back
  // to the browser during it, and how often it goes; the page's events
  // that came meanwhile.
  bool replaying_ = false;
  double replay_yielded_ms_ = 0;
  double replay_slice_ms_ = 0;
  unsigned replay_polls_ = 0;
  std::vector<std::function<void()>> deferred_;

  // The page's answer to an end with the picture unsaved: -1 while none
  // came, 1 back, 0 the end.
  int end_answer_ = -1;

  // Keys and buttons held down, to release when the focus goes.
  std::array<bool, 128> held_keys_{};
  unsigned held_buttons_ = 0;
};

}  // namespace pc::web
