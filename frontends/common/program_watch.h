// Where the program is and what it shows, as its user and the PC's
// hardware see it: from the order of its polls, and from display memory
// read as a user reads the monitor.
//
// The polls: the editor's event loop reads port 60h on every pass (then
// the mouse, then asks the key buffer once), while a prompt or a message
// asks only the key buffer, again and again, until a key comes (and takes
// each key that does). So the program waits for a key when it asks the
// key buffer after a look at the keyboard with no read of the port or the
// mouse between; a read of the port starts a pass of the event loop.
//
// The screen: the picture format named on the key line, and the box that
// asks for a file name. Each compares the pixels of a known text, drawn
// with the console's 8 x 8 font in a known colour on a known background,
// with the glyphs of the font.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/frontend.h"
#include "platform/machine.h"

namespace frontends {

class ProgramWatch {
 public:
  enum class Place : std::uint8_t {
    // Between the event loop's reads (a pointer action of this pass may
    // still open a prompt), or nothing polled yet.
    Unknown,
    // At the start of a pass of the event loop (a read of port 60h).
    EventLoop,
    // In a prompt or a message, waiting for a key.
    KeyWait,
  };

  // The program is about to poll `kind`. True when that changes whether
  // it waits for a key.
  bool saw(pc::PollKind kind);
  Place place() const { return place_; }
  bool waits_for_key() const { return place_ == Place::KeyWait; }

 private:
  Place place_ = Place::Unknown;
  bool last_read_keyboard_ = false;  // the last poll was the BIOS keyboard's
};

// The picture format named at the right of the key line: "PIC" or "BMP"
// at (160, 191), white on black.
enum class Format : std::uint8_t { Pic, Bmp };
std::optional<Format> key_line_format(const pc::Machine& m);

// The prompt box open for a file name, still waiting for it: the box's
// white frame and red inside, "Input save file name" or "Input file name"
// as its title (white, centred on x 159 at y 65), and no message under the
// field (its line, y 132 to 139, all red).
enum class NamePrompt : std::uint8_t { Save, Load };
std::optional<NamePrompt> open_name_prompt(const pc::Machine& m);

// True when display memory shows `text` with its first glyph's top-left
// pixel at (left, top): each glyph's ink pixels in `ink` and its other
// pixels in `paper`, glyphs 8 pixels apart, all of them on the screen.
bool shows_text(const pc::Machine& m, int left, int top, std::string_view text, std::uint8_t ink,
                std::uint8_t paper);

}  // namespace frontends
