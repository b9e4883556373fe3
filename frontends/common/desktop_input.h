// Files and text from the desktop, given to the editor as the keys its
// user would type for them. A picture named on the command line or
// dropped on the window while the editor waits in its event loop is
// opened with Load: Tab first when its extension names the other format
// than the key line shows, then L, its name and Enter. A file dropped
// while the editor asks for a file name has its name typed into the
// prompt. Pasted text is typed as it is. The keys go through the ordered
// input queue as keystrokes (platform/input_queue.h), so that they keep
// their place among the user's own. The front end learns where the
// editor is as its user would, from its program watch (program_watch.h).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frontends/common/program_watch.h"
#include "platform/frontend.h"

namespace frontends {

// The most characters a paste types: as many as any prompt takes.
inline constexpr std::size_t kMaxPastedCharacters = 255;

// What opens a picture dropped in the event loop, at the moment it is
// opened: the name to type at Load (the file's extension choosing the
// format), or nothing with the reason it is not opened. Without one, the
// dropped file's own name is typed.
using PictureOpener =
    std::function<std::optional<std::string>(const std::string& host_path, std::string& why)>;

class DesktopInput {
 public:
  // `watch` is the front end's, told of every poll before this is;
  // `report` is told why a dropped file does nothing, in a sentence.
  explicit DesktopInput(const ProgramWatch& watch,
                        std::function<void(const std::string&)> report = {});

  // Opens the picture at `host_path`, whose typed name is `typed` (from
  // typed_picture_name), once the editor first waits in its event loop.
  void open_at_start(const std::string& host_path, const std::string& typed);

  // Dropped pictures are opened through `opener` from now on.
  void open_pictures_with(PictureOpener opener) { opener_ = std::move(opener); }

  // A file dropped on the window. Decided at the editor's next wait: the
  // event loop opens it, a file-name prompt gets its name, anything else
  // (a size prompt, a message) ignores it. A drop while another is still
  // undecided or being typed is ignored.
  void dropped(const std::string& host_path);

  // Types the first line of `utf8` (the characters of code page 437 in
  // it, at most kMaxPastedCharacters of them), wherever the editor is.
  void paste(std::string_view utf8);

  // The program is about to poll: decides a waiting file once the editor
  // has taken every key before it.
  void poll();

  // True while typing goes on (keys wait to be typed, or keys typed wait
  // in the buffer) or a file waits for the editor's next polls to be
  // decided: a poll should then not wait for host events.
  bool busy() const;

 private:
  struct Request {
    bool at_start = false;
    std::string host_path;
    std::optional<std::string> to_open;    // the name Load is given
    bool through_opener = false;           // to_open is found when it opens
    std::string why_not_open;              // when it has none
    std::optional<std::string> to_prompt;  // the name typed into a prompt
    std::optional<Format> format;          // the format its extension names
  };

  void decide();
  void open(const Request& request);
  void tell(const std::string& text) const;

  const ProgramWatch& watch_;
  std::function<void(const std::string&)> report_;
  PictureOpener opener_;
  std::optional<Request> pending_;
};

}  // namespace frontends
