// The X clipboard's text read on a connection of the window's own, for the
// texts that SDL cannot read: SDL 2 takes a selection only in one piece,
// and a large text (from a few hundred kilobytes on) comes in pieces
// (the INCR transfer of the X selection rules), which SDL gives as no text
// at all. Only the start of the text is read: what a paste types.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace pc::window {

// The start of the clipboard's UTF-8 text: the whole text, or once it
// comes in pieces, the pieces up to the first that holds a line break or
// brings it to `max_bytes` (a piece can be large: xclip's hold 1 MB).
// Empty when no client owns the clipboard, it holds no text or its owner
// does not answer within a second; null when there is no X display to ask
// (no Xlib, DISPLAY unset), for the caller to read the clipboard as it
// would otherwise. While it waits, `meanwhile` is called every few
// milliseconds: the window's own events are handled there, so that a
// clipboard the window itself owns is answered.
std::optional<std::string> read_x11_clipboard_start(std::size_t max_bytes,
                                                    const std::function<void()>& meanwhile);

}  // namespace pc::window
