// The script language of the headless front end: one command a line.
// Parsing is a pure function of the text, a line at a time or the whole
// text into a list of commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/common/script_keys.h"
#include "platform/machine.h"

namespace script {

enum class Op {
  Move,     // x, y
  Press,    // button
  Release,  // button
  Click,    // x, y (left button)
  Key,      // keys[0]
  Type,     // keys, one per character
  Hold,     // keys[0]
  LetGo,    // keys[0]
  Passes,   // count
  Polls,    // count
  KeyWord,  // keys[0].word alone into the key buffer
  Scan,     // count: a byte sent to port 60h
  Settle,
  Shot,  // file, now, four_by_three
  Dump,  // file
  Pace,  // count: the session's wall-clock time in ms, from a "# t=MS" line
  Undo,  // back to the rest before the last step (or before the command under way)
  Redo,  // forward again one step
};

struct Command {
  int line = 0;  // 1-based line of the script
  Op op = Op::Settle;
  int x = 0;
  int y = 0;
  pc::MouseButton button = pc::MouseButton::Left;
  std::vector<pc::Keystroke> keys;
  std::uint64_t count = 0;
  std::string file;
  bool now = false;            // shot: at once, without settling first
  bool four_by_three = false;  // shot: the 1600 x 1200 copy
};

struct ParseError {
  int line = 0;
  std::string reason;
};

// The commands of a well-formed script, or the first malformed line.
struct ParseResult {
  std::vector<Command> commands;
  std::optional<ParseError> error;

  bool ok() const { return !error.has_value(); }
};

ParseResult parse_script(std::string_view text);

// One line's command (none for a blank line or a comment other than a
// pace stamp), or why it is malformed. The line holds no '\n'; a '\r' at
// its end is dropped. `line_number` counts from 1.
struct LineResult {
  std::optional<Command> command;
  std::optional<ParseError> error;
};
LineResult parse_line(std::string_view line, int line_number);

}  // namespace script
