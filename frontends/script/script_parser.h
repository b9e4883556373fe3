// The script language of the headless front end: one command a line, read
// into a list of commands before the editor starts. Parsing is a pure
// function of the text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace script {

// One key as the keyboard delivers it: the word that enters the BIOS
// buffer (character code low, scan code high), the make code sent to port
// 60h, and whether the key needs Shift on the US layout. A character
// that no key of the US layout types is entered as on the PC, with Alt
// held and the character's decimal code typed on the keypad: its word is
// the character code with scan code 0, and it has no make code.
struct KeyStroke {
  std::uint16_t word = 0;
  std::uint8_t make = 0;
  bool shift = false;
  bool alt_keypad = false;

  bool operator==(const KeyStroke&) const = default;
};

// A character of code page 437 written in UTF-8, other than a blank (the
// space bar is Space), or one of the key names of the keyboard table
// (Enter, Backspace, Tab, Esc, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 to F10). Empty for anything else.
std::optional<KeyStroke> key_by_name(std::string_view name);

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
  Settle,
  Shot,  // file
  Dump,  // file
};

struct Command {
  int line = 0;  // 1-based line of the script
  Op op = Op::Settle;
  int x = 0;
  int y = 0;
  pc::MouseButton button = pc::MouseButton::Left;
  std::vector<KeyStroke> keys;
  std::uint64_t count = 0;
  std::string file;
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

}  // namespace script
