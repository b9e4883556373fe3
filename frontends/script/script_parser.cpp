#include "frontends/script/script_parser.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>

namespace script {

namespace {

// The keys of the US layout that produce printable characters, by scan
// code: the character without Shift, then with Shift.
struct PrintableKey {
  std::uint8_t scan;
  char plain;
  char shifted;
};

constexpr std::array<PrintableKey, 47> kPrintableKeys = {{
    {0x02, '1', '!'}, {0x03, '2', '@'},  {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'},  {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'},  {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'},  {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'},  {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'},  {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'},
}};

struct NamedKey {
  std::string_view name;
  std::uint16_t word;
};

constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"Enter", 0x1C0D}, {"Backspace", 0x0E08}, {"Tab", 0x0F09},  {"Esc", 0x011B},
    {"Space", 0x3920}, {"Up", 0x4800},        {"Down", 0x5000}, {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700},      {"End", 0x4F00},  {"PgUp", 0x4900},
    {"PgDn", 0x5100},  {"Ins", 0x5200},       {"Del", 0x5300},  {"F1", 0x3B00},
    {"F2", 0x3C00},    {"F3", 0x3D00},        {"F4", 0x3E00},   {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},        {"F8", 0x4200},   {"F9", 0x4300},
    {"F10", 0x4400},
}};

std::optional<KeyStroke> key_for_char(char c) {
  for (const PrintableKey& k : kPrintableKeys) {
    if (c != k.plain && c != k.shifted) continue;
    const auto code = static_cast<std::uint8_t>(c);
    return KeyStroke{static_cast<std::uint16_t>(k.scan << 8 | code), k.scan, c == k.shifted};
  }
  return std::nullopt;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a line, with the offset just past each.
struct Word {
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
    if (i > start) words.push_back({line.substr(start, i - start), i});
  }
  return words;
}

// The parts one after the other.
std::string join(std::initializer_list<std::string_view> parts) {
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
      command_.op = name == "key" ? Op::Key : name == "hold" ? Op::Hold : Op::LetGo;
      return key();
    }
    if (name == "type") {
      command_.op = Op::Type;
      return type_text();
    }
    if (name == "passes") {
      command_.op = Op::Passes;
      return pass_count();
    }
    if (name == "settle") {
      command_.op = Op::Settle;
      return arguments(0, "");
    }
    if (name == "shot" || name == "dump") {
      command_.op = name == "shot" ? Op::Shot : Op::Dump;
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
      if (!all_digits(s)) return join({quoted(words_[1 + i].text), " is not a number"});
      const auto r = std::from_chars(s.data(), s.data() + s.size(), value[i]);
      if (r.ec != std::errc{}) value[i] = -1;  // too large either way
      if (negative) value[i] = -value[i];
    }
    if (value[0] < 0 || value[0] >= static_cast<long long>(pc::kScreenWidth) || value[1] < 0 ||
        value[1] >= static_cast<long long>(pc::kScreenHeight)) {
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
    const auto stroke = key_by_name(words_[1].text);
    if (!stroke) return join({"unknown key name ", quoted(words_[1].text)});
    command_.keys.push_back(*stroke);
    return std::nullopt;
  }

  std::optional<std::string> type_text() {
    // The text is everything after the one blank that follows the word.
    const std::size_t after_word = words_[0].end;
    const std::string_view rest =
        after_word < text_.size() ? text_.substr(after_word + 1) : std::string_view{};
    if (rest.empty()) return std::string("type: missing TEXT");
    for (char c : rest) {
      const auto stroke = c == ' ' ? key_by_name("Space") : key_for_char(c);
      if (!stroke) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
        return std::string("type: no key for character ") + code;
      }
      command_.keys.push_back(*stroke);
    }
    return std::nullopt;
  }

  std::optional<std::string> pass_count() {
    if (auto error = arguments(1, "N")) return error;
    const std::string_view s = words_[1].text;
    std::uint64_t n = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (!all_digits(s) || r.ec != std::errc{}) {
      return join({"passes: ", quoted(s), " is not a non-negative integer"});
    }
    command_.count = n;
    return std::nullopt;
  }

  std::string_view text_;
  std::vector<Word> words_;
  Command command_;
};

}  // namespace

std::optional<KeyStroke> key_by_name(std::string_view name) {
  if (name.size() == 1) return key_for_char(name[0]);
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) {
      return KeyStroke{k.word, static_cast<std::uint8_t>(k.word >> 8), false};
    }
  }
  return std::nullopt;
}

ParseResult parse_script(std::string_view text) {
  ParseResult result;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line.front() == '#') continue;
    if (split_words(line).empty()) continue;
    LineParser parser(line_number, line);
    if (auto reason = parser.parse()) {
      result.commands.clear();
      result.error = ParseError{line_number, std::move(*reason)};
      return result;
    }
    result.commands.push_back(parser.take());
  }
  return result;
}

}  // namespace script
