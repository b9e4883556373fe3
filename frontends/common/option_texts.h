// The texts of a program's command line, written once: a table of its
// options (and, for the runner, of its script's commands), each with its
// argument, its lines in --help and its paragraph in the manual page, and
// what bash completion offers after it. The program prints its --help from
// the table; the build writes from the same table the entries of the
// manual page and the bash completion (frontends/common/texts_tool.h), so
// that the three always say the same.
//
// The manual texts are plain text with two marks: *words* are set in bold
// (a command, a program), <words> in italics (an argument), and are never
// broken across lines. Dashes, backslashes, "×", "–" and curly quotes
// become their roff escapes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace frontends {

// What bash completion offers in a place on the command line.
struct Completion {
  enum class Kind { kNothing, kFiles, kFolders, kWords };
  Kind kind = Kind::kFiles;
  // kFiles: an extended glob of the names offered besides folders
  // ("@(pic|bmp)"), or empty for any file; kFolders: folders alone;
  // kWords: the words offered.
  std::string_view what = {};
};

struct OptionText {
  std::string_view short_name = {};  // "-h", or empty
  std::string_view long_name = {};   // "--scale"; "--" ends the options
  std::string_view argument = {};    // "N", or empty when the option takes none
  std::string_view help = {};        // its text in --help, lines separated by '\n'
  std::string_view manual = {};      // its paragraph in the manual page
  // What is offered for the argument (when there is one).
  Completion argument_completes = {};
  // The option answers and ends the program (--help, --version): nothing
  // is offered after it.
  bool answers_at_once = false;
};

// The two options every program has, in the same words.
inline constexpr OptionText kHelpOption = {.short_name = "-h",
                                           .long_name = "--help",
                                           .help = "display this help and exit",
                                           .manual = "Display the help and exit.",
                                           .answers_at_once = true};
inline constexpr OptionText kVersionOption = {.long_name = "--version",
                                              .help = "output version information and exit",
                                              .manual = "Output the version and exit.",
                                              .answers_at_once = true};

// A command of a script, listed like an option.
struct CommandText {
  std::string_view name = {};      // "move"
  std::string_view argument = {};  // "X Y", or empty
  std::string_view help = {};      // its text in --help, lines separated by '\n'
  std::string_view manual = {};    // its paragraph in the manual page
};

struct ProgramTexts {
  std::string_view name = {};   // "paint13"
  std::string_view usage = {};  // the usage line, with its '\n'
  std::string_view what = {};   // what the program is, for the completion's heading
  // --help: the usage line, `about`, "Options:" and the options, the
  // commands (when there are any) under their heading with their note,
  // then `rest`.
  std::string_view about = {};
  std::span<const OptionText> options = {};
  int options_column = 0;  // where an option's text starts in --help
  std::string_view commands_heading = {};
  std::span<const CommandText> commands = {};
  int commands_column = 0;
  std::string_view commands_note = {};         // --help's lines after the commands
  std::string_view commands_manual_note = {};  // the manual's paragraph after them
  std::string_view rest = {};
  // What bash completion offers for the program's operand, and the words
  // it offers besides the options once a dash is typed ("-" for standard
  // input).
  Completion operand = {};
  std::string_view operand_dash_words = {};
};

// What --help prints.
std::string help_text(const ProgramTexts& program);

// The manual page's entries of the options and of the commands: one
// tagged paragraph (.TP) each, in the table's order.
std::string manual_options(const ProgramTexts& program);
std::string manual_commands(const ProgramTexts& program);

// The bash completion of the program, a file for bash-completion's
// folder of completions.
std::string bash_completion(const ProgramTexts& program);

// One manual text in roff; throws std::invalid_argument for a mark left
// open, an empty line or a character with no escape here.
std::string roff_text(std::string_view text);

}  // namespace frontends
