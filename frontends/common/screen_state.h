// What the editor's screen shows, read from display memory as a user reads
// it off the monitor: which picture format the key line names, and whether
// the box that asks for a file name is open. Each test compares the pixels
// of a known text, drawn with the console's 8 x 8 font in a known colour
// on a known background, with the glyphs of the font.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace pc::screen {

// True when display memory shows `text` with its first glyph's top-left
// pixel at (left, top): each glyph's ink pixels in `ink` and its other
// pixels in `paper`, glyphs 8 pixels apart, all of them on the screen.
bool shows_text(const Machine& m, int left, int top, std::string_view text, std::uint8_t ink,
                std::uint8_t paper);

// The picture format named at the right of the key line: "PIC" or "BMP"
// at (160, 191), white on black.
enum class Format : std::uint8_t { Pic, Bmp };
std::optional<Format> key_line_format(const Machine& m);

// The prompt box open for a file name, still waiting for it: the box's
// white frame and red inside, "Input save file name" or "Input file name"
// as its title (white, centred on x 159 at y 65), and no message under the
// field (its line, y 132 to 139, all red).
enum class NamePrompt : std::uint8_t { Save, Load };
std::optional<NamePrompt> open_name_prompt(const Machine& m);

}  // namespace pc::screen
