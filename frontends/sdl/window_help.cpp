/*
 * Defines the wording of paint13's command line as constant data, with no logic of its own. The
 * usage line and the array of options are private to this unit and reach the rest of the program
 * through one ProgramTexts object and one plain pointer. Including the header here matters: its
 * extern declarations give both constants external linkage, where a const at namespace scope would
 * otherwise be visible in this unit alone. Everything has static storage, so the pointers and
 * views between the tables hold for the whole run.
 */
#include "frontends/sdl/window_help.h"

#include <string_view>

namespace pc::window {

namespace {

using frontends::Completion;
using frontends::OptionText;

// The view covers a whole string literal, so a zero byte follows its last character. kUsageLine
// relies on that to hand the same text out as a C string; a view cut from a longer text would run
// on past its end there. The newline is part of the text, so whoever prints it needs to add none.
constexpr std::string_view kUsage = "Usage: paint13 [OPTION]... [FILE]\n";

// Each option carries its wording twice: help is plain ASCII broken by hand into short lines, and
// manual has marks such as <FILE> and *paint13-script*(1) and characters such as ×. A change of
// behaviour has to be told in both. For --scale the range stands in a third place, the list of
// words offered for completion, which must go on naming each value from 1 to 16. Members not
// named, such as the argument of --fullscreen, take their defaults, and those named must follow
// the order of their declaration. The 1.2 of --aspect comes from 200 x 1.2 = 240 lines, and
// 320:240 is 4:3.
constexpr OptionText kOptions[] = {
    {.long_name = "--scale",
     .argument = "N",
     .help = "show each screen pixel as N x N window pixels at first\n"
             "(1 to 16, default 3); resizing the window rescales it",
     .manual = "Show each screen pixel as <N>×<N> window pixels at first, from 1 to 16\n"
               "(3 when not given).\n"
               "Resizing the window rescales the picture.",
     .argument_completes = {Completion::Kind::kWords, "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"}},
    {.long_name = "--fullscreen", .help = "start full screen", .manual = "Start full screen."},
    {.long_name = "--aspect",
     .help = "show the 320 x 200 screen at 4:3, as a CRT monitor did\n"
             "(each pixel 1.2 times as tall as wide)",
     .manual = "Show the 320×200 screen at 4:3, as a CRT monitor showed it: each pixel\n"
               "1.2 times as tall as it is wide."},
    {.long_name = "--record",
     .argument = "FILE",
     .help = "write the session into FILE as it goes, as a script\n"
             "that paint13-script FILE replays exactly",
     .manual = "Write the session into <FILE> as it goes, line by line, as a script for\n"
               "*paint13-script*(1): each line is an input the editor read, at the point\n"
               "it read it, with comment lines “# t=<MS>” keeping the pace of the clock;\n"
               "a screenshot becomes a *shot now* line.\n"
               "*paint13-script* <FILE> run in an empty folder replays the session\n"
               "exactly: the same screens, saved files and screenshots.\n"
               "A session that is killed still replays up to its last input.\n"
               "A recording that cannot be written stops, and the window's title says so\n"
               "for a while; the editor goes on.",
     .argument_completes = {Completion::Kind::kFiles}},
    frontends::kHelpOption,
    frontends::kVersionOption,
};

}  // namespace

// A plain pointer to the same characters as kUsage, so the usage line has one wording wherever it
// is shown. It is initialised from a constant expression and therefore set before any code runs,
// which lets other static initialisers read it.
const char* const kUsageLine = kUsage.data();

// Much of this text restates what other code does, and the compiler cannot tell when the two part.
// The folder named for Ctrl+R is the one state_folder() builds in session_store.cpp, its removal
// after a clean end is remove_own(), and the keys that leave the last screen are also named by
// ended_unsaved_title(). The literals join without separators, so each line needs its own newline,
// and the columns are aligned with spaces by hand. The rest opens with an empty line to set it off
// from what is printed before it. The operand's pattern is a bash extended glob that matches
// exactly one of the two endings.
constexpr frontends::ProgramTexts kWindowTexts = {
    .name = "paint13",
    .usage = kUsage,
    .what = "the editor of 256-colour pixel pictures",
    .about =
        "Paint small 256-colour pixel pictures with the mouse, in a window: an\n"
        "editor made for a DOS PC in VGA mode 13h (320 x 200, 256 colours), running\n"
        "on an emulated PC of its own. With FILE, it starts by loading that picture,\n"
        "as if its name had been typed after L, from the picture's folder, which\n"
        "becomes the working folder. A PIC or an 8-bit BMP is loaded as it is; any\n"
        "other picture (PNG, GIF, JPEG, WebP, TGA, PBM, PGM, PPM, PAM, other BMPs)\n"
        "first becomes an 8-bit BMP in the screen's colours, kept in\n"
        "$XDG_RUNTIME_DIR/paint13 (or a private temporary folder). A file dropped on\n"
        "the window is opened the same way.\n",
    .options = kOptions,
    .options_column = 20,
    .rest =
        "\n"
        "Mouse (the left button; held down, it repeats the action):\n"
        "  on the picture      paint the cell in the painting colour\n"
        "  on a colour         pick the painting colour from the bar of 256 colours\n"
        "                      (bottom right) or of 16 defined colours (above it)\n"
        "  on the key line     Exit, Save, Load, New, or the format name (PIC or BMP)\n"
        "\n"
        "Keys of the editor (letters in either case):\n"
        "  E          end the editor without saving\n"
        "  Esc        held down: end the editor without saving\n"
        "  S          save the picture in the selected format, under a name typed\n"
        "  L          load a picture of the selected format, by a name typed\n"
        "  N          new picture: type its width, then its height; the old picture\n"
        "             is gone as soon as N is pressed\n"
        "  Tab        switch the format between PIC and BMP\n"
        "\n"
        "In a prompt (a file name or a size):\n"
        "  Enter      take what was typed\n"
        "  Backspace  delete the last character\n"
        "  any other  a character of the text: Esc, Tab and E are typed, not obeyed\n"
        "             (a size takes digits only)\n"
        "There is no key that cancels a prompt. Enter on an empty name backs out of\n"
        "Save or Load with a message: Save writes nothing and says \"Can not create\n"
        "file: \", Load reads nothing and says \"Load file not found\". A message\n"
        "waits for a key, and that key then counts as a command (L loads again).\n"
        "Enter on an empty size means 0, so New cannot be backed out of.\n"
        "\n"
        "Keys of the window:\n"
        "  Ctrl+Z                undo: back to before the last step (in a prompt or a\n"
        "                        message: back to before its command; after the\n"
        "                        editor ended: back into it)\n"
        "  Ctrl+Y, Ctrl+Shift+Z  redo: forward again one step\n"
        "  Ctrl+R                restore the session of a window that did not end\n"
        "                        cleanly (the title offers it at the start)\n"
        "  Alt+Enter             switch between the window and full screen\n"
        "  Ctrl+F5               screenshot: paint13-NNNN.png and paint13-NNNN-4x3.png\n"
        "                        in the working folder\n"
        "  Ctrl+V, Shift+Insert  paste: type the first line of the clipboard's text\n"
        "A step is what changed the screen, the picture, the painting colour or the\n"
        "format; undo and redo never touch a file (a load run again reads what it\n"
        "read the first time, a save run again writes nothing).\n"
        "With the picture unsaved, closing the window asks first, and when the editor\n"
        "ends the window stays on its last screen until Enter, Esc or a close, or\n"
        "Ctrl+Z back into the editor. Otherwise closing the window ends the editor.\n"
        "\n"
        "Files:\n"
        "  Pictures are read and written in the working folder (the folder paint13\n"
        "  was started in), unless the typed name gives another folder. PIC is a\n"
        "  text file of decimal colour indices; BMP an uncompressed 8-bit BMP with\n"
        "  the screen palette (a BMP loaded has its colours mapped to the nearest\n"
        "  screen colours). A save replaces a file of that name without asking.\n"
        "  The session (its inputs and the bytes of its loads) is kept as it goes in\n"
        "  $XDG_STATE_HOME/paint13/ (~/.local/state/paint13/), for Ctrl+R after a\n"
        "  crash or a kill; a clean end with nothing unsaved removes it.\n"
        "\n"
        "Exit status:\n"
        "  0  the editor ended (E, Esc, Exit, or the window closed)\n"
        "  1  a new or loaded picture too big for memory (\"Sorry, not enough memory\n"
        "     to make W * H image\"), or no display to open the window on\n"
        "  2  usage error: an unknown option, a bad value, a FILE that cannot be opened\n"
        "     (no picture, damaged, or larger than a canvas: 16383 x 32767)\n",
    .operand = {Completion::Kind::kFiles, "@(pic|bmp)"},
};

}  // namespace pc::window
