/*
 * Lays out the program's command-line texts as constant tables that main reads through two
 * exported names: kScriptTexts for --help and kUsageLine for usage errors. Each option and command
 * carries its wording twice, a short plain form for the terminal and a longer one with * and < >
 * markup for the manual. Nothing is parsed from these tables: parse_arguments matches the options
 * and LineParser the commands, each against its own literals. A change to the accepted words,
 * ranges or exit statuses therefore has to be made here as well.
 */
#include "frontends/script/script_help.h"

#include <string_view>

namespace script {

namespace {

using frontends::CommandText;
using frontends::Completion;
using frontends::OptionText;

// The newline at the end is part of the text: usage_error prints its "Try ..." line straight after
// it with no separator, so without it the two would run together. The view covers a string
// literal, which is what lets kUsageLine pass on its data() as a C string.
constexpr std::string_view kUsage = "Usage: paint13-script [OPTION]... SCRIPT\n";

// The help texts are broken into lines by hand and stay in ASCII, while the manual texts may use
// characters such as × and curly quotes. Neither ends in a newline. The "--" row takes no argument
// of its own: parse_arguments only sets a flag there, after which a word such as --movie is taken
// as the script's name.
constexpr OptionText kOptions[] = {
    {.long_name = "--movie",
     .argument = "OUT.gif",
     .help = "also write the session as an animated GIF: one frame\n"
             "for each change of the screen, at the recorded pace\n"
             "(pauses over 2 s shortened) or 100 ms a change",
     .manual = "Also write the session as an animated GIF into <OUT.gif>: 320×200 pixels\n"
               "with the DAC as its palette, one frame for each change of the screen,\n"
               "each frame only the rectangle that changed.\n"
               "A script recorded by *paint13 --record* keeps the session's pace in its\n"
               "“# t=<MS>” lines, and the movie follows it, each pause over 2 seconds\n"
               "shortened to 2 seconds; other scripts get 100 ms a change.",
     .argument_completes = {Completion::Kind::kFiles, "gif"}},
    frontends::kHelpOption,
    frontends::kVersionOption,
    {.long_name = "--",
     .help = "take what follows as SCRIPT even if it begins with -",
     .manual = "Take what follows as <SCRIPT>, even when it begins with a dash."},
};

// Each row gives the command word, its arguments, the help text and the manual text, by position,
// so swapping two strings still compiles. An empty second string marks a command without
// arguments, as LineParser enforces for settle, undo and redo. The rows need not follow the order
// of Op, and Op::Pace has none because its line is written as a comment; the notes in kScriptTexts
// describe it instead. The shot row lists only FILE as its argument, so its now and 4x3 forms are
// told in the texts alone.
constexpr CommandText kCommands[] = {
    {"move", "X Y", "move the pointer to screen pixel (X, Y): 0-319, 0-199",
     "Move the pointer to (<X>, <Y>)."},
    {"press", "[BUTTON]", "press a button: left (the default), right or middle",
     "Press a button: *left* (the default), *right* or *middle*."},
    {"release", "[BUTTON]", "release it, once the editor has read the mouse since",
     "Release it, once the editor has read the mouse since the press."},
    {"click", "X Y", "move, press and release the left button",
     "Move, press and release the left button."},
    {"key", "NAME",
     "one key: a character of code page 437 in UTF-8, or\n"
     "Enter, Backspace, Tab, Esc, Space, Up, Down, Left,\n"
     "Right, Home, End, PgUp, PgDn, Ins, Del, F1 to F10",
     "One key: a character of code page 437 written in UTF-8, or one of Enter,\n"
     "Backspace, Tab, Esc, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn,\n"
     "Ins, Del, F1 to F10.\n"
     "A character with no key on the US layout is typed as Alt and the keypad\n"
     "enter it: scan code 0 and the character's code."},
    {"type", "TEXT", "the rest of the line, in UTF-8, one key a character",
     "The rest of the line, in UTF-8, one key a character; a character outside\n"
     "code page 437 makes the line malformed."},
    {"hold", "NAME", "hold a key down (as Esc is held to end the editor)",
     "Hold a key down, as Esc is held to end the editor."},
    {"letgo", "NAME", "let a held key go", "Let a held key go."},
    {"passes", "N", "let N passes of the editor's loop run",
     "Let <N> passes of the editor's loop run."},
    {"polls", "N", "let N reads of any input run (in a prompt, say)",
     "Let <N> reads of any input run (port 60h, the mouse, the key buffer),\n"
     "in a prompt, say."},
    {"keyword", "WORD", "a key word alone into the BIOS buffer (a name or 0xHHHH)",
     "Put the key word <WORD>, a key's name or 0xHHHH, alone into the BIOS key\n"
     "buffer; it waits while the buffer is full or interrupts are off."},
    {"scan", "0xHH", "a byte at port 60h",
     "Send the byte to port 60h; a break code waits until its make code has\n"
     "been read."},
    {"settle", "",
     "wait until the keys are taken and the editor has\n"
     "polled twice more",
     "Wait until the keys are taken and the editor has polled twice more."},
    {"undo", "",
     "back to the rest before the last step (in a prompt:\n"
     "before its command), once every button is up",
     "Go back to the rest before the last step: the editor is as it was there,\n"
     "files aside, which undo never touches.\n"
     "A step is everything from one rest of the editor (its loop waiting, no\n"
     "button held, no prompt or message open) to the next that changes the\n"
     "screen, the canvas, the painting colour or the format.\n"
     "In a prompt or a message, go back to the rest before its command began.\n"
     "While a button is held, wait until it is let go."},
    {"redo", "", "forward again one step that undo went back over",
     "Go forward again one step that undo went back over; a new step drops\n"
     "the steps that could be redone.\n"
     "A save that is run again writes nothing; a load reads the bytes it read\n"
     "the first time."},
    {"shot", "FILE",
     "settle, then write the screen as an 8-bit indexed PNG;\n"
     "shot now FILE: at once; shot 4x3 FILE: 1600 x 1200",
     "Settle, then write the screen as an 8-bit indexed PNG of 320×200 pixels\n"
     "with the palette as its colours.\n"
     "*shot now* <FILE> writes it at once, without settling; *shot 4x3* <FILE>\n"
     "writes the 1600×1200 copy, still indexed, as a 4:3 monitor showed the\n"
     "screen; *shot now 4x3* <FILE> does both."},
    {"dump", "FILE", "settle, then write the 64,000 bytes of display memory",
     "Settle, then write the 64,000 bytes of display memory."},
};

}  // namespace

// A string_view's data() need not end in a zero byte in general; here it does, because kUsage
// spans a whole literal, and usage_error prints it with %s. The value is a constant expression, so
// it is set before any dynamic initialisation runs.
const char* const kUsageLine = kUsage.data();

// A constexpr object at namespace scope would be private to its source file, but the extern
// declaration in the header, seen first, gives this one external linkage. The designated
// initialisers have to keep the order of ProgramTexts' members. The blocks of running text end in
// their own newline, unlike the table rows. The exit statuses restate what main and ScriptRunner
// return: for instance, a movie that fails to close turns status 0 into 1, and a stalled command
// stops with 3. The lone "-" matches parse_arguments, which treats a dash as an option only when
// more characters follow.
constexpr frontends::ProgramTexts kScriptTexts = {
    .name = "paint13-script",
    .usage = kUsage,
    .what = "the editor driven by a script",
    .about =
        "Run the paint13 editor without a window, driven by SCRIPT: the pointer,\n"
        "the buttons and the keys a user would work, one command a line, and\n"
        "pictures of the screen. With SCRIPT -, read the script from standard input.\n"
        "The whole script is read and checked before the editor starts.\n",
    .options = kOptions,
    .options_column = 23,
    .commands_heading =
        "Commands (a line starting with # is a comment; empty lines are skipped):\n",
    .commands = kCommands,
    .commands_column = 21,
    .commands_note =
        "A delay of the editor takes no time. paint13 --record writes scripts of\n"
        "these commands, with comment lines '# t=MS' giving the session's pace.\n",
    .commands_manual_note =
        "*paint13 --record* writes scripts of these commands, with comment lines\n"
        "“# t=<MS>” that give the session's pace: the wall-clock time since the\n"
        "editor's first pass, in milliseconds.\n"
        "The run takes no time from them; they time the movie of *--movie*.",
    .rest =
        "\n"
        "Files:\n"
        "  The editor reads and writes pictures, and shot and dump write their\n"
        "  files, in the working folder (where paint13-script was started), unless\n"
        "  a name gives another folder.\n"
        "\n"
        "Exit status:\n"
        "  0  the editor ended (E, Esc held, or Exit)\n"
        "  1  a new or loaded picture too big for memory, or a movie (--movie)\n"
        "     that could not be written whole\n"
        "  2  usage error, a script that cannot be read, a malformed line (the\n"
        "     editor does not start), a file that shot or dump cannot write, or a\n"
        "     script that ends while the editor still runs\n"
        "  3  a command waited more than 10 s for the editor (\"line N stalled\")\n"
        "\n"
        "Example: echo 'key E' | paint13-script -\n",
    .operand = {Completion::Kind::kFiles},
    .operand_dash_words = "-",
};

}  // namespace script
