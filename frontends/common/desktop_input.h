// Files and text from the desktop, given to the editor as the keys its
// user would type for them. A picture named on the command line or
// dropped on the window while the editor waits in its event loop is
// opened with Load: Tab first when its extension names the other format
// than the key line shows, then L, its name and Enter. A file dropped
// while the editor asks for a file name has its name typed into the
// prompt. Pasted text is typed as it is. The front end learns where the
// editor is as its user would: from the order of its polls and from what
// the screen shows (frontends/common/program_wait.h, screen_state.h).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/common/key_typist.h"
#include "frontends/common/program_wait.h"
#include "frontends/common/screen_state.h"
#include "platform/frontend.h"

namespace pc {

class DesktopInput {
 public:
  // `report` is told why a dropped file does nothing, in a sentence.
  explicit DesktopInput(std::function<void(const std::string&)> report = {});

  // Opens the picture at `host_path`, whose typed name is `typed` (from
  // typed_picture_name), once the editor first waits in its event loop.
  void open_at_start(const std::string& host_path, const std::string& typed);

  // A file dropped on the window. Decided at the editor's next wait: the
  // event loop opens it, a file-name prompt gets its name, anything else
  // (a size prompt, a message) ignores it. A drop while another is still
  // undecided or being typed is ignored.
  void dropped(const std::string& host_path);

  // Types the first line of `utf8` (the characters of code page 437 in
  // it, at most 255 of them), wherever the editor is.
  void paste(std::string_view utf8);

  // An event of the user's (the key word of a key pressed, whose make code
  // has reached port 60h; a move; a button): into the ordered input queue,
  // or, while keys are still being typed for the user, behind them, so
  // that it is read after them.
  void input(const InputEvent& event);

  // The program is about to poll `kind`: decides a waiting file, and
  // types what the key buffer takes.
  void poll(PollKind kind);

  // True while typing goes on (keys wait to be typed, or keys typed wait
  // in the buffer) or a file waits for the editor's next polls to be
  // decided: a poll should then not wait for host events.
  bool busy() const;

 private:
  struct Request {
    bool at_start = false;
    std::string host_path;
    std::optional<std::string> to_open;    // the name Load is given
    std::string why_not_open;              // when it has none
    std::optional<std::string> to_prompt;  // the name typed into a prompt
    std::optional<screen::Format> format;  // the format its extension names
  };

  void decide();
  void open(const Request& request);
  void tell(const std::string& text) const;

  std::function<void(const std::string&)> report_;
  std::optional<Request> pending_;
  ProgramWait wait_;
  keyboard::KeyTypist typist_;
  bool typed_keys_waiting_ = false;
};

}  // namespace pc
