// The prompt box and its message line over an expected screen, drawn from
// the box's geometry: the frame (59, 49)-(259, 149) in colour 15 around a
// bar of colour 4, the title centred on x 159 at y 65, the field's text at
// y 95 and a message at y 132, all in colour 15.
#pragma once

#include <string>

#include "support/screen_diff.h"

namespace test_support {

// The width of `text` in pixels: 8 for each character.
inline int TextWidth(const std::string& text) { return 8 * static_cast<int>(text.size()); }

// The box with its title over `screen`, and the field's text when given.
inline Screen WithPrompt(Screen screen, const std::string& title, const std::string& field = "") {
  FrameRect(screen, 59, 49, 259, 149, 15);
  FillRect(screen, 60, 50, 258, 148, 4);
  PutText(screen, 159 - TextWidth(title) / 2, 65, title, 15);
  PutText(screen, 159 - TextWidth(field) / 2, 95, field, 15);
  return screen;
}

inline Screen WithMessage(Screen screen, const std::string& message) {
  PutText(screen, 159 - TextWidth(message) / 2, 132, message, 15);
  return screen;
}

}  // namespace test_support
