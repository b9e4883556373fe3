// A program's table of options and commands set as --help, as the entries
// of its manual page and as its bash completion.
#include "frontends/common/option_texts.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frontends {

namespace {

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (true) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// One entry of --help: the term, then its text from `column` on, each
// further line of the text indented to the column; a term too long for
// the column has its text begin on the next line.
void add_help_entry(std::string& out, const std::string& term, std::string_view text, int column) {
  const std::size_t at = static_cast<std::size_t>(column);
  out += term;
  if (term.size() + 1 > at) {
    out += '\n';
    out.append(at, ' ');
  } else {
    out.append(at - term.size(), ' ');
  }
  bool first = true;
  for (const std::string_view line : lines_of(text)) {
    if (!first) out.append(at, ' ');
    out += line;
    out += '\n';
    first = false;
  }
}

std::string help_term(const OptionText& option) {
  std::string term = "  ";
  term += option.short_name.empty() ? std::string("    ") : std::string(option.short_name) + ", ";
  term += option.long_name;
  if (!option.argument.empty()) term += " " + std::string(option.argument);
  return term;
}

// The roff of a name or an argument on a tag line: dashes escaped.
std::string roff_word(std::string_view word) {
  std::string out;
  for (const char c : word) {
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

// An argument on a tag line: in italics, its brackets and bars upright.
std::string roff_argument(std::string_view argument) {
  std::string out;
  bool italic = false;
  for (const char c : argument) {
    const bool upright = c == '[' || c == ']' || c == '|';
    if (upright && italic) out += "\\fR";
    if (!upright && !italic) out += "\\fI";
    italic = !upright;
    out += roff_word(std::string_view(&c, 1));
  }
  if (italic) out += "\\fR";
  return out;
}

void add_manual_entry(std::string& out, const std::string& tag, std::string_view manual) {
  out += ".TP\n";
  out += tag;
  out += '\n';
  out += roff_text(manual);
}

// A bash word list in single quotes.
std::string quoted_words(const std::vector<std::string>& words) {
  std::string out = "'";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out + "'";
}

// The lines that offer `completion`, at the indent `indent`.
std::string offer(const Completion& completion, const std::string& indent) {
  switch (completion.kind) {
    case Completion::Kind::kNothing:
      return "";
    case Completion::Kind::kWords:
      return indent + "mapfile -t COMPREPLY < <(compgen -W '" + std::string(completion.what) +
             "' -- \"$cur\")\n";
    case Completion::Kind::kFiles:
      if (completion.what.empty()) return indent + "_filedir\n";
      return indent + "_filedir '" + std::string(completion.what) + "'\n";
    case Completion::Kind::kFolders:
      return indent + "_filedir -d\n";
  }
  return "";
}

// Adds the roff form of the character that starts at line[i] and gives
// the bytes it took (a UTF-8 character takes more than one).
std::size_t add_roff_character(std::string& out, std::string_view line, std::size_t i,
                               bool marked) {
  static const std::pair<std::string_view, std::string_view> kEscapes[] = {
      {"\u00d7", "\\(mu"}, {"\u2013", "\\(en"}, {"\u201c", "\\(lq"},
      {"\u201d", "\\(rq"}, {"\u2018", "\\(oq"}, {"\u2019", "\\(cq"},
  };
  const char c = line[i];
  if (c == '-') {
    out += "\\-";
  } else if (c == '\\') {
    out += "\\e";
  } else if (c == ' ' && marked) {
    out += "\\ ";  // a marked phrase is never broken across lines
  } else if (static_cast<unsigned char>(c) < 0x80) {
    out += c;
  } else {
    for (const auto& [utf8, escape] : kEscapes) {
      if (line.substr(i).starts_with(utf8)) {
        out += escape;
        return utf8.size();
      }
    }
    throw std::invalid_argument("a character with no roff escape in a manual text: " +
                                std::string(line));
  }
  return 1;
}

// One line of a manual text in roff: *bold* and <italic> marks become font
// changes, a leading '.' or '\'' is kept from being read as a request.
std::string roff_line(std::string_view line) {
  std::string out;
  if (line.front() == '.' || line.front() == '\'') out += "\\&";
  bool bold = false;
  bool italic = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == '*' && !italic) {
      out += bold ? "\\fR" : "\\fB";
      bold = !bold;
      ++i;
    } else if ((c == '<' && !italic && !bold) || (c == '>' && italic)) {
      out += italic ? "\\fR" : "\\fI";
      italic = !italic;
      ++i;
    } else if (c == '>') {
      throw std::invalid_argument("a '>' with no '<' in a manual text");
    } else {
      i += add_roff_character(out, line, i, bold || italic);
    }
  }
  if (bold || italic) throw std::invalid_argument("a mark left open in: " + std::string(line));
  out += '\n';
  return out;
}

}  // namespace

std::string help_text(const ProgramTexts& program) {
  std::string out(program.usage);
  out += program.about;
  out += "\nOptions:\n";
  for (const OptionText& option : program.options) {
    add_help_entry(out, help_term(option), option.help, program.options_column);
  }
  if (!program.commands.empty()) {
    out += '\n';
    out += program.commands_heading;
    for (const CommandText& command : program.commands) {
      std::string term = "  " + std::string(command.name);
      if (!command.argument.empty()) term += " " + std::string(command.argument);
      add_help_entry(out, term, command.help, program.commands_column);
    }
    out += program.commands_note;
  }
  out += program.rest;
  return out;
}

std::string manual_options(const ProgramTexts& program) {
  std::string out;
  for (const OptionText& option : program.options) {
    std::string tag;
    if (!option.short_name.empty()) tag = "\\fB" + roff_word(option.short_name) + "\\fR, ";
    tag += "\\fB" + roff_word(option.long_name) + "\\fR";
    if (!option.argument.empty()) tag += " " + roff_argument(option.argument);
    add_manual_entry(out, tag, option.manual);
  }
  return out;
}

std::string manual_commands(const ProgramTexts& program) {
  std::string out;
  for (const CommandText& command : program.commands) {
    std::string tag = "\\fB" + roff_word(command.name) + "\\fR";
    if (!command.argument.empty()) tag += " " + roff_argument(command.argument);
    add_manual_entry(out, tag, command.manual);
  }
  if (!program.commands_manual_note.empty()) {
    out += ".PP\n";
    out += roff_text(program.commands_manual_note);
  }
  return out;
}

std::string roff_text(std::string_view text) {
  std::string out;
  for (const std::string_view line : lines_of(text)) {
    if (line.empty()) throw std::invalid_argument("an empty line in a manual text");
    out += roff_line(line);
  }
  return out;
}

std::string bash_completion(const ProgramTexts& program) {
  const std::string name(program.name);
  std::string function = "_" + name;
  for (char& c : function) {
    if (c == '-') c = '_';
  }
  std::string out = "# bash completion for " + name + ", " + std::string(program.what) + "\n";
  out += "# Written by the build from the program's table of options.\n";
  out += "# shellcheck shell=bash\n\n";
  out += function + "() {\n";
  out += "  local cur prev words cword split\n";
  out += "  _init_completion -s || return\n\n";
  out += "  case $prev in\n";
  std::vector<std::string> quiet;  // the options nothing follows
  std::vector<std::string> offered;
  for (const OptionText& option : program.options) {
    if (!option.short_name.empty()) offered.emplace_back(option.short_name);
    offered.emplace_back(option.long_name);
    std::string names;
    if (!option.short_name.empty()) names = std::string(option.short_name) + " | ";
    names += option.long_name;
    if (option.answers_at_once) {
      quiet.push_back(names);
    } else if (!option.argument.empty()) {
      out += "    " + names + ")\n";
      out += offer(option.argument_completes, "      ");
      out += "      return\n      ;;\n";
    }
  }
  if (!quiet.empty()) {
    std::string names;
    for (const std::string& n : quiet) names += (names.empty() ? "" : " | ") + n;
    out += "    " + names + ")\n      return\n      ;;\n";
  }
  out += "  esac\n";
  out += "  $split && return\n\n";
  if (!program.operand_dash_words.empty()) offered.emplace_back(program.operand_dash_words);
  out += "  if [[ $cur == -* ]]; then\n";
  out += "    mapfile -t COMPREPLY < <(compgen -W " + quoted_words(offered) + " -- \"$cur\")\n";
  out += "    return\n  fi\n";
  out += offer(program.operand, "  ");
  out += "} && complete -F " + function + " " + name + "\n";
  return out;
}

}  // namespace frontends
