/*
 * Turns script text into Command values, or into the first reason it is malformed. parse_script
 * cuts the text into lines and hands each to parse_line, which deals with comments and blank lines
 * itself and gives the rest to a LineParser. That class splits the line into words, picks the Op
 * from the first one and lets a method for that kind of argument fill in the command. These
 * methods return an optional reason, so an empty result means success, and only then is the
 * command taken out.
 */
#include "frontends/script/script_parser.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>

#include "frontends/common/pc_keyboard_table.h"
#include "platform/code_page_437.h"

namespace script {

namespace {

// Why the character `c` (read from UTF-8) cannot be entered.
std::string unenterable(const pc::Utf8Char& c, std::string_view bytes) {
  // The longest message fits: 4 bytes of UTF-8, 2 quotes, 11 characters for " (U+10FFFF)" and 36
  // for the rest make 53, plus the closing zero.
  char text[64];
  if (!c.ok) {
    // Callers pass at least one byte, so bytes[0] exists. The cast stops a signed char from being
    // sign-extended: byte 0xC3 prints as 0xC3, not 0xFFFFFFC3.
    std::snprintf(text, sizeof text, "malformed UTF-8 (byte 0x%02X)",
                  static_cast<unsigned char>(bytes[0]));
  } else if (c.ch < 0x20 || c.ch == 0x7F) {
    std::snprintf(text, sizeof text, "no key for character 0x%02X", static_cast<unsigned>(c.ch));
  } else {
    // The view has no zero byte after the character, so the precision limits the output to that
    // character's own bytes.
    std::snprintf(text, sizeof text, "'%.*s' (U+%04X) is not a character of code page 437",
                  static_cast<int>(c.size), bytes.data(), static_cast<unsigned>(c.ch));
  }
  return text;
}

// A carriage return doesn't count as blank, which is why parse_line has to drop it first;
// otherwise "key a\r" would look for a key named "a\r".
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The milliseconds of a comment line "# t=MS" that a recorded session
// carries its pace in; empty for any other comment.
std::optional<std::uint64_t> pace_stamp(std::string_view line) {
  // The prefix has to match exactly: "#t=5" and "#  t=5" are ordinary comments.
  constexpr std::string_view kStamp = "# t=";
  if (!line.starts_with(kStamp)) return std::nullopt;
  line.remove_prefix(kStamp.size());
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  if (line.empty()) return std::nullopt;
  std::uint64_t ms = 0;
  const auto r = std::from_chars(line.data(), line.data() + line.size(), ms);
  // A number that is too large or has something after it makes the line a plain comment, not an
  // error. "# t=1500 " gives 1500, while "# t=15ms" stops at the m and gives nothing; a sign or a
  // blank before the digits is refused too.
  if (r.ec != std::errc{} || r.ptr != line.data() + line.size()) return std::nullopt;
  return ms;
}

// The blank-separated words of a line, with the offset just past each.
struct Word {
  // Points into the line and copies nothing, so the line has to outlive the words.
  std::string_view text;
  std::size_t end;
};

std::vector<Word> split_words(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !is_blank(line[i])) ++i;
    // Blanks at the end of the line leave start equal to i, and no empty word is added. Callers
    // rely on this when they look at a word's first character. "move 10 20" gives ends 4, 7 and
    // 10.
    if (i > start) words.push_back({line.substr(start, i - start), i});
  }
  return words;
}

// The parts one after the other.
std::string join(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries, such as the string from quoted(), which last only until the
  // calling expression ends; the text is therefore copied here.
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

std::string quoted(std::string_view s) { return join({"'", s, "'"}); }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// One line's command, or the reason it is malformed.
class LineParser {
 public:
  LineParser(int line, std::string_view text) : text_(text), words_(split_words(text)) {
    command_.line = line;
  }

  // Empty when the line is well formed.
  std::optional<std::string> parse() {
    // Needs at least one word, which parse_line makes sure of by returning early on blank lines.
    const std::string_view name = words_[0].text;
    if (name == "move" || name == "click") {
      command_.op = name == "move" ? Op::Move : Op::Click;
      return coordinates();
    }
    if (name == "press" || name == "release") {
      command_.op = name == "press" ? Op::Press : Op::Release;
      return button();
    }
    if (name == "key" || name == "hold" || name == "letgo") {
      // The op is set before key() runs, because key() refuses some characters for hold and letgo
      // but not for key.
      command_.op = name == "key" ? Op::Key : name == "hold" ? Op::Hold : Op::LetGo;
      return key();
    }
    if (name == "type") {
      command_.op = Op::Type;
      return type_text();
    }
    if (name == "passes" || name == "polls") {
      command_.op = name == "passes" ? Op::Passes : Op::Polls;
      return pass_count();
    }
    if (name == "keyword") {
      command_.op = Op::KeyWord;
      return key_word();
    }
    if (name == "scan") {
      command_.op = Op::Scan;
      return scan_byte();
    }
    if (name == "settle") {
      command_.op = Op::Settle;
      return arguments(0, "");
    }
    if (name == "undo" || name == "redo") {
      command_.op = name == "undo" ? Op::Undo : Op::Redo;
      return arguments(0, "");
    }
    if (name == "shot") {
      command_.op = Op::Shot;
      return shot();
    }
    if (name == "dump") {
      command_.op = Op::Dump;
      if (auto error = arguments(1, "FILE")) return error;
      command_.file = std::string(words_[1].text);
      return std::nullopt;
    }
    return join({"unknown command ", quoted(name)});
  }

  Command take() { return std::move(command_); }

 private:
  // Checks that the command has exactly `n` arguments, named `what`.
  std::optional<std::string> arguments(std::size_t n, std::string_view what) {
    // The command word itself is not counted. For "move 1 2 3" this is 3 against n = 2, and
    // words_[3], the first one too many, is named in the message.
    const std::size_t given = words_.size() - 1;
    if (given < n) return join({words_[0].text, ": missing ", what});
    if (given > n) return join({words_[0].text, ": extra argument ", quoted(words_[n + 1].text)});
    return std::nullopt;
  }

  std::optional<std::string> coordinates() {
    if (auto error = arguments(2, "X Y")) return error;
    long long value[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      std::string_view s = words_[1 + i].text;
      const bool negative = s.front() == '-';
      if (negative) s.remove_prefix(1);
      // Checked after the sign is removed, so "-" alone and "--5" are refused, and from_chars
      // below cannot stop partway through the word.
      if (!all_digits(s)) return join({quoted(words_[1 + i].text), " is not a number"});
      const auto r = std::from_chars(s.data(), s.data() + s.size(), value[i]);
      if (r.ec != std::errc{}) value[i] = -1;  // too large either way
      if (negative) value[i] = -value[i];
    }
    if (value[0] < 0 || value[0] >= static_cast<long long>(pc::kScreenWidth) || value[1] < 0 ||
        value[1] >= static_cast<long long>(pc::kScreenHeight)) {
      // Shows the words as they were written. The ranges are literals and have to follow
      // kScreenWidth and kScreenHeight by hand.
      return join(
          {"(", words_[1].text, ", ", words_[2].text, ") is off the screen (0-319, 0-199)"});
    }
    command_.x = static_cast<int>(value[0]);
    command_.y = static_cast<int>(value[1]);
    return std::nullopt;
  }

  std::optional<std::string> button() {
    if (words_.size() > 2) return arguments(1, "");
    if (words_.size() == 1) return std::nullopt;  // left
    const std::string_view b = words_[1].text;
    if (b == "left") {
      command_.button = pc::MouseButton::Left;
    } else if (b == "right") {
      command_.button = pc::MouseButton::Right;
    } else if (b == "middle") {
      command_.button = pc::MouseButton::Middle;
    } else {
      return join({"unknown button ", quoted(b), " (left, right or middle)"});
    }
    return std::nullopt;
  }

  std::optional<std::string> key() {
    if (auto error = arguments(1, "key name")) return error;
    const std::string_view name = words_[1].text;
    const auto stroke = frontends::key_by_name(name);
    if (!stroke) {
      const pc::Utf8Char c = pc::read_utf8(name);
      // When the word is a single character, the character is to blame and unenterable() explains
      // it; a longer word such as "Entr" is a wrong name.
      if (c.size != name.size()) return join({"unknown key name ", quoted(name)});
      return join({words_[0].text, ": ", unenterable(c, name)});
    }
    // Hold and letgo work with a key's make code, which a character entered through Alt and the
    // keypad doesn't have.
    if (stroke->alt_keypad && command_.op != Op::Key) {
      return join({words_[0].text, ": ", quoted(name), " has no key of its own on the US layout"});
    }
    command_.keys.push_back(*stroke);
    return std::nullopt;
  }

  std::optional<std::string> type_text() {
    // The text is everything after the one blank that follows the word.
    const std::size_t after_word = words_[0].end;
    // Only one blank is skipped, so "type  hi" types a space, h and i, and blanks at the end are
    // typed as well. The test covers a bare "type", where substr(5) on 4 characters would throw.
    std::string_view rest =
        after_word < text_.size() ? text_.substr(after_word + 1) : std::string_view{};
    if (rest.empty()) return std::string("type: missing TEXT");
    while (!rest.empty()) {
      const pc::Utf8Char c = pc::read_utf8(rest);
      // Code 0 stands for refusal, whether the bytes are malformed or the character is outside the
      // code page.
      const std::uint8_t code = c.ok ? pc::cp437_code(c.ch) : 0;
      if (code == 0) return "type: " + unenterable(c, rest);
      command_.keys.push_back(frontends::character_keystroke(code));
      rest.remove_prefix(c.size);
    }
    return std::nullopt;
  }

  std::optional<std::string> pass_count() {
    if (auto error = arguments(1, "N")) return error;
    const std::string_view s = words_[1].text;
    std::uint64_t n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars accepts the front of "12x" as 12 without an error, so all_digits has to refuse
    // it; the error code catches values beyond 64 bits. Zero is allowed.
    if (!all_digits(s) || r.ec != std::errc{}) {
      return join({words_[0].text, ": ", quoted(s), " is not a non-negative integer"});
    }
    command_.count = n;
    return std::nullopt;
  }

  // 0x followed by one to `digits` hexadecimal digits.
  static std::optional<std::uint32_t> hex_number(std::string_view s, std::size_t digits) {
    if (s.size() < 3 || s.size() > 2 + digits || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) {
      return std::nullopt;
    }
    // from_chars in base 16 doesn't accept a 0x prefix and would stop at the x.
    s.remove_prefix(2);
    std::uint32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
  }

  std::optional<std::string> key_word() {
    if (auto error = arguments(1, "key name or 0xHHHH")) return error;
    const std::string_view s = words_[1].text;
    if (const auto stroke = frontends::key_by_name(s)) {
      // Only the key word is kept, since the runner pushes it into the buffer without pressing a
      // key.
      command_.keys.push_back({stroke->word, 0, false});
      return std::nullopt;
    }
    const auto word = hex_number(s, 4);
    if (!word) return join({"keyword: ", quoted(s), " is neither a key name nor 0x0000-0xFFFF"});
    command_.keys.push_back({static_cast<std::uint16_t>(*word), 0, false});
    return std::nullopt;
  }

  std::optional<std::string> scan_byte() {
    if (auto error = arguments(1, "0xHH")) return error;
    const auto code = hex_number(words_[1].text, 2);
    if (!code) return join({"scan: ", quoted(words_[1].text), " is not a byte 0x00-0xFF"});
    // Two digits give at most 0xFF, so the runner's narrowing to a byte loses nothing.
    command_.count = *code;
    return std::nullopt;
  }

  // shot [now] [4x3] FILE
  std::optional<std::string> shot() {
    if (words_.size() < 2) return std::string("shot: missing FILE");
    // Every word between the command and the last one is an option, in either order, and the last
    // is always the file: "shot now" writes a file called now.
    for (std::size_t i = 1; i + 1 < words_.size(); ++i) {
      const std::string_view option = words_[i].text;
      bool& flag = option == "now" ? command_.now : command_.four_by_three;
      // The reference above falls back to four_by_three for an unknown word, so this test has to
      // come before the flag is set. A flag that is already set means the option was repeated.
      if ((option != "now" && option != "4x3") || flag) {
        return join({"shot: ", quoted(option), " is not an option (now, 4x3) before FILE"});
      }
      flag = true;
    }
    command_.file = std::string(words_.back().text);
    return std::nullopt;
  }

  std::string_view text_;
  std::vector<Word> words_;
  Command command_;
};

}  // namespace

LineResult parse_line(std::string_view line, int line_number) {
  LineResult result;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The # has to be the very first character; after a blank it would be read as an unknown
  // command.
  if (!line.empty() && line.front() == '#') {
    if (auto ms = pace_stamp(line)) {
      Command pace;
      pace.line = line_number;
      pace.op = Op::Pace;
      pace.count = *ms;
      result.command = std::move(pace);
    }
    return result;
  }
  if (split_words(line).empty()) return result;
  LineParser parser(line_number, line);
  if (auto reason = parser.parse()) {
    result.error = ParseError{line_number, std::move(*reason)};
    return result;
  }
  result.command = parser.take();
  return result;
}

ParseResult parse_script(std::string_view text) {
  ParseResult result;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    LineResult parsed = parse_line(line, line_number);
    if (parsed.error) {
      // Commands from the lines before are dropped, so a malformed script yields none.
      result.commands.clear();
      result.error = std::move(parsed.error);
      return result;
    }
    if (parsed.command) result.commands.push_back(std::move(*parsed.command));
  }
  return result;
}

}  // namespace script
