// The tables of a program's command-line texts set as --help, as manual
// entries and as bash completion (frontends/common/option_texts.h), and
// the runner's table against the commands its parser takes.
#include "frontends/common/option_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/common/texts_tool.h"
#include "frontends/script/script_help.h"
#include "frontends/script/script_parser.h"
#include "support/temp_folder.h"

namespace {

using frontends::CommandText;
using frontends::Completion;
using frontends::OptionText;
using frontends::ProgramTexts;

// Each row is a different case for the tests below. At column 16 the term "      --size N" (14
// characters) leaves two blanks, "      --out FILE" (16) already reaches the column, and the long
// one passes it, so both of those put their text on the next line. For completion they are a word
// list, an argument with no rule of its own, a file pattern, and an option without an argument.
// The expected strings below repeat these texts, so change both together.
constexpr OptionText kOptions[] = {
    {.long_name = "--size",
     .argument = "N",
     .help = "first line\nsecond line",
     .manual = "The <N>.",
     .argument_completes = {Completion::Kind::kWords, "1 2 3"}},
    {.long_name = "--a-very-long-option", .argument = "VALUE", .help = "too long", .manual = "L."},
    {.long_name = "--out",
     .argument = "FILE",
     .help = "write",
     .manual = "W.",
     .argument_completes = {Completion::Kind::kFiles, "png"}},
    {.short_name = "-h",
     .long_name = "--help",
     .help = "help",
     .manual = "H.",
     .answers_at_once = true},
};

// "  go [WHERE]" is 12 characters, so its help starts after two blanks at column 14.
constexpr CommandText kCommands[] = {
    {"go", "[WHERE]", "go there", "Go *there*."},
};

// The name has a dash on purpose, because the completion has to turn it into the shell function
// name _some_tool. The two sections have different columns, so a mix-up of them would show.
constexpr ProgramTexts kProgram = {
    .name = "some-tool",
    .usage = "Usage: some-tool [OPTION]...\n",
    .what = "a tool",
    .about = "About it.\n",
    .options = kOptions,
    .options_column = 16,
    .commands_heading = "Commands:\n",
    .commands = kCommands,
    .commands_column = 14,
    .commands_note = "A note.\n",
    .commands_manual_note = "The *note*.",
    .rest = "\nThe rest.\n",
    .operand = {Completion::Kind::kFiles, "@(a|b)"},
    .operand_dash_words = "-",
};

// The whole text is compared, so the order of the sections and each blank line count. The blank
// lines before "Options:" and "Commands:" come from help_text, while the one before "The rest." is
// part of the table's own text.
TEST(OptionTexts, HelpSetsEachTextAtItsSectionsColumn) {
  const std::string help = frontends::help_text(kProgram);
  EXPECT_EQ(help,
            "Usage: some-tool [OPTION]...\n"
            "About it.\n"
            "\n"
            "Options:\n"
            "      --size N  first line\n"
            "                second line\n"
            "      --a-very-long-option VALUE\n"
            "                too long\n"
            "      --out FILE\n"
            "                write\n"
            "  -h, --help    help\n"
            "\n"
            "Commands:\n"
            "  go [WHERE]  go there\n"
            "A note.\n"
            "\n"
            "The rest.\n");
}

// An option without a short name is still indented by six blanks, the width of "  -h, ", so that
// the long names line up.
TEST(OptionTexts, ATermThatFillsTheColumnKeepsOneBlankBeforeItsText) {
  constexpr OptionText options[] = {{.long_name = "--ab", .argument = "C", .help = "text"}};
  const ProgramTexts program = {.usage = "U\n", .options = options, .options_column = 15};
  // "      --ab C" is 12 characters: 3 blanks; at column 13 one, at 12 the next line.
  EXPECT_NE(frontends::help_text(program).find("      --ab C   text\n"), std::string::npos);
  const ProgramTexts tight = {.usage = "U\n", .options = options, .options_column = 13};
  EXPECT_NE(frontends::help_text(tight).find("      --ab C text\n"), std::string::npos);
  const ProgramTexts full = {.usage = "U\n", .options = options, .options_column = 12};
  EXPECT_NE(frontends::help_text(full).find("      --ab C\n            text\n"), std::string::npos);
}

// Dashes are written as \- so that roff sets real minus signs, which a reader can copy into a
// shell.
TEST(OptionTexts, ManualEntriesAreTaggedParagraphsInTheTablesOrder) {
  EXPECT_EQ(frontends::manual_options(kProgram),
            ".TP\n\\fB\\-\\-size\\fR \\fIN\\fR\nThe \\fIN\\fR.\n"
            ".TP\n\\fB\\-\\-a\\-very\\-long\\-option\\fR \\fIVALUE\\fR\nL.\n"
            ".TP\n\\fB\\-\\-out\\fR \\fIFILE\\fR\nW.\n"
            ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nH.\n");
  // The brackets of [WHERE] stay outside the italics, since they only mark the argument as
  // optional. The note follows as a paragraph of its own after the last entry.
  EXPECT_EQ(frontends::manual_commands(kProgram),
            ".TP\n\\fBgo\\fR [\\fIWHERE\\fR]\nGo \\fBthere\\fR.\n"
            ".PP\nThe \\fBnote\\fR.\n");
}

TEST(OptionTexts, ManualTextsAreEscapedForRoff) {
  // One text goes through every replacement: stars to bold, angle brackets to italics, the signs
  // beyond ASCII to their roff names, and a backslash to \e. A closing newline is added where the
  // text has none.
  EXPECT_EQ(frontends::roff_text("Use *paint13 --x* <N>\u00d72, \u201ca\u201d \u2013 a\\b"),
            "Use \\fBpaint13\\ \\-\\-x\\fR \\fIN\\fR\\(mu2, \\(lqa\\(rq \\(en a\\eb\n");
  // A line that roff would take for a request.
  EXPECT_EQ(frontends::roff_text("one\n.two\n'three"), "one\n\\&.two\n\\&'three\n");
}

TEST(OptionTexts, AManualTextThatCannotBeSetIsRefused) {
  // In turn: a star and an angle bracket left open, a closing bracket without its opening one, a
  // character outside those converted above, an empty line inside the text, and no text at all.
  for (const char* text : {"*open", "<open", "a > b", "caf\u00e9", "one\n\ntwo", ""}) {
    EXPECT_THROW(frontends::roff_text(text), std::invalid_argument) << text;
  }
}

// Only the pieces that depend on the table are looked for, so the fixed shell code around them may
// change without touching this test.
TEST(OptionTexts, CompletionKnowsEachOptionAndWhatFollowsIt) {
  const std::string completion = frontends::bash_completion(kProgram);
  EXPECT_NE(completion.find("_some_tool() {\n"), std::string::npos);
  EXPECT_NE(completion.find("} && complete -F _some_tool some-tool\n"), std::string::npos);
  // The operand's dash word stands in the same list as the option names, after the last of them.
  EXPECT_NE(completion.find("compgen -W '--size --a-very-long-option --out -h --help -' --"),
            std::string::npos);
  EXPECT_NE(completion.find("    --size)\n      mapfile -t COMPREPLY < <(compgen -W '1 2 3' -- "
                            "\"$cur\")\n      return\n"),
            std::string::npos);
  // This row names no completion for its argument, which gives file names without a pattern.
  EXPECT_NE(completion.find("    --a-very-long-option)\n      _filedir\n      return\n"),
            std::string::npos);
  EXPECT_NE(completion.find("    --out)\n      _filedir 'png'\n      return\n"), std::string::npos);
  // Both names share one branch, and it returns without offering anything, as the option takes no
  // argument.
  EXPECT_NE(completion.find("    -h | --help)\n      return\n"), std::string::npos);
  // The operand's completion is the function's last step, reached when no option's branch has
  // returned. The quotes keep the shell from expanding the pattern itself.
  EXPECT_NE(completion.find("\n  _filedir '@(a|b)'\n}"), std::string::npos);
}

// An example argument for each argument of the runner's table.
std::string example(std::string_view argument) {
  // Each example brings its own leading blank, so a command without an argument gets nothing after
  // its name. The keys must match the table's argument texts exactly; an argument missing here
  // becomes " ?", so add an example when the table gains a new one.
  static const std::map<std::string_view, std::string> kExamples = {
      {"", ""},
      {"X Y", " 1 2"},
      {"[BUTTON]", " right"},
      {"NAME", " Enter"},
      {"TEXT", " abc"},
      {"N", " 3"},
      {"WORD", " 0x1c0d"},
      {"0xHH", " 0x1c"},
      {"FILE", " f"},
      {"OUT.gif", " out.gif"},
  };
  const auto found = kExamples.find(argument);
  return found == kExamples.end() ? " ?" : found->second;
}

TEST(OptionTexts, EveryCommandOfTheRunnersTableIsOneItsParserTakes) {
  // With an empty table the loop would check nothing and pass.
  ASSERT_FALSE(script::kScriptTexts.commands.empty());
  for (const CommandText& command : script::kScriptTexts.commands) {
    const std::string line = std::string(command.name) + example(command.argument) + "\n";
    const script::ParseResult parsed = script::parse_script(line);
    EXPECT_TRUE(parsed.ok()) << line << (parsed.ok() ? "" : parsed.error->reason);
    // Each has its texts, the manual's one fit for roff.
    EXPECT_NO_THROW(frontends::roff_text(command.manual)) << command.name;
    EXPECT_FALSE(command.help.empty()) << command.name;
  }
  // A parser that took every line would pass the loop above, so two lines it must refuse are tried
  // as well.
  for (const std::string_view line : {"bogus\n", "mov 1 2\n"}) {
    EXPECT_FALSE(script::parse_script(line).ok()) << line;
  }
}

TEST(OptionTexts, EveryLineOfTheRunnersHelpFitsEightyColumns) {
  const std::string help = frontends::help_text(script::kScriptTexts);
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // This has to stop the test: npos + 1 wraps to 0, and the loop would start over without end.
    ASSERT_NE(end, std::string::npos) << "the help does not end its last line";
    // The newline is not counted, so a line of exactly 80 passes. The count is in bytes.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  for (const OptionText& option : script::kScriptTexts.options) {
    EXPECT_NO_THROW(frontends::roff_text(option.manual)) << option.long_name;
  }
}

// The texts tool as the build runs it: the exit status, and the file it writes.
int run_tool(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"texts-tool"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken only once all the strings are in place, since a growing vector could
  // move them. The closing null is left out of the count, as for a real main.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  return frontends::texts_tool_main(static_cast<int>(all.size()), argv.data(), kProgram);
}

// A file that can't be opened gives an empty string, so a comparison with expected text fails
// instead of crashing.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write(const std::string& path, const std::string& text) {
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // tool reads it. Earlier contents are replaced.
  std::ofstream(path, std::ios::binary) << text;
}

TEST(OptionTexts, TheToolPutsTheEntriesWhereTheTemplatesMarkersStand) {
  test_support::TempFolder folder("option_texts");
  const std::string in = folder.PathOf("page.1.in");
  const std::string out = folder.PathOf("page.1");
  // A marker is a roff comment on a line of its own. The whole line gives way to the entries,
  // which end in their own newline.
  write(in, ".TH X 1\n.SH OPTIONS\n.\\\" {options}\n.SH COMMANDS\n.\\\" {commands}\n.SH END\n");
  ASSERT_EQ(run_tool({"man", in, out}), 0);
  EXPECT_EQ(contents(out), ".TH X 1\n.SH OPTIONS\n" + frontends::manual_options(kProgram) +
                               ".SH COMMANDS\n" + frontends::manual_commands(kProgram) +
                               ".SH END\n");
  // The output path is used again, which also shows that the tool replaces a file and does not
  // append to it.
  ASSERT_EQ(run_tool({"completion", out}), 0);
  EXPECT_EQ(contents(out), frontends::bash_completion(kProgram));
}

// Status 1 means that the work failed, through a bad template or a file that can't be read or
// written; status 2 means that the command line itself was wrong.
TEST(OptionTexts, TheToolRefusesATemplateWithoutItsMarkersOnce) {
  test_support::TempFolder folder("option_texts");
  const std::string in = folder.PathOf("page.1.in");
  const std::string out = folder.PathOf("page.1");
  for (const std::string page : {
           ".SH OPTIONS\n",                                         // no markers
           ".SH OPTIONS\n.\\\" {options}\n",                        // no commands' marker
           ".\\\" {options}\n.\\\" {options}\n.\\\" {commands}\n",  // the options twice
       }) {
    write(in, page);
    EXPECT_EQ(run_tool({"man", in, out}), 1) << page;
  }
  EXPECT_EQ(run_tool({"man", folder.PathOf("missing.1.in"), out}), 1);
  EXPECT_EQ(run_tool({"completion", folder.PathOf("no/such/folder/out")}), 1);
  // The output path is left out here, and the next call names a mode the tool doesn't have.
  EXPECT_EQ(run_tool({"man", in}), 2);
  EXPECT_EQ(run_tool({"manual", in, out}), 2);
}

}  // namespace
