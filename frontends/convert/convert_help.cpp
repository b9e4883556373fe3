/*
 * Holds the converter's command-line texts as compile-time constants, gathered in one table that
 * the help, the manual page and the completion are made from. kConvertTexts ties together the
 * usage line, the option entries and the pattern of readable files, and kUsageLine hands out the
 * usage line alone for error messages. Nothing here parses: convert_main.cpp compares the option
 * names and checks the limits with literals of its own. An option, a format or a range changed
 * here therefore has to be changed there too, or the help and the program disagree.
 */
#include "frontends/convert/convert_help.h"

#include <string_view>

namespace convert {

namespace {

using frontends::Completion;
using frontends::OptionText;

// The newline at the end is needed: usage_error prints its "Try ..." sentence straight after this
// text, and the help goes on with the "  or:" lines of `about`.
constexpr std::string_view kUsage =
    "Usage: paint13-convert [OPTION]... INPUT... (-o OUTPUT | -d FOLDER --to FORMAT)\n";

// The pictures read, for the completion of INPUT.
constexpr std::string_view kInputs = "@(pic|bmp|png|gif|jpg|jpeg|webp|tga|pbm|pgm|ppm|pnm|pam)";

// An entry leaves out what it lacks: a plain switch has no `argument`, and --dither has no
// `short_name`. Designated initializers must keep the order in which OptionText declares its
// members. `help` is broken into lines by hand, while `manual` carries marks such as <INPUT> and
// *--to*. The patterns "@(a|b)" are bash extended globs that match exactly one of the choices; the
// one for -o lists just the four formats written, fewer than kInputs. The word lists are
// suggestions, not limits: --scale offers no 7, yet parse_number accepts it.
constexpr OptionText kOptions[] = {
    {.short_name = "-o",
     .long_name = "--output",
     .argument = "OUTPUT",
     .help = "write the one INPUT to OUTPUT, in the format its\n"
             "extension names (.pic, .bmp, .png, .gif) or --to",
     .manual = "Write the one <INPUT> to <OUTPUT>, in the format that its extension\n"
               "names (.pic, .bmp, .png or .gif) or that *--to* gives.\n"
               "With <OUTPUT> -, write to standard output.",
     .argument_completes = {Completion::Kind::kFiles, "@(pic|bmp|png|gif)"}},
    {.short_name = "-d",
     .long_name = "--folder",
     .argument = "FOLDER",
     .help = "write each INPUT into FOLDER, named as the INPUT with\n"
             "the extension of --to",
     .manual = "Write each <INPUT> into <FOLDER>, under the name of the <INPUT> with the\n"
               "extension of the format of *--to*.",
     .argument_completes = {Completion::Kind::kFolders}},
    {.short_name = "-t",
     .long_name = "--to",
     .argument = "FORMAT",
     .help = "pic, bmp, png or gif",
     .manual = "The format to write: pic, bmp, png or gif.",
     .argument_completes = {Completion::Kind::kWords, "pic bmp png gif"}},
    {.long_name = "--dither",
     .help = "spread each pixel's difference from its colour onto\n"
             "its neighbours (Floyd-Steinberg), for photographs",
     .manual = "Spread each pixel's difference from the screen colour it takes onto the\n"
               "pixels right of it and below it (Floyd–Steinberg), in the same palette:\n"
               "photographs keep their shades."},
    {.long_name = "--scale",
     .argument = "N",
     .help = "make the output N times as large (1-64), each cell a\n"
             "square of N x N pixels",
     .manual = "Make the output <N> times as large, from 1 to 64: each cell becomes a\n"
               "square of <N>×<N> pixels.",
     .argument_completes = {Completion::Kind::kWords, "1 2 3 4 5 6 8 10 16 32 64"}},
    {.long_name = "--aspect",
     .help = "mark a PNG's pixels 5 wide to 6 tall, as on the\n"
             "screen's 4:3 monitor and in the window's screenshots",
     .manual = "Mark a PNG's pixels as 5 wide to 6 tall (a pHYs of 6:5), as the screen's\n"
               "4:3 monitor showed them and as the window's screenshots are marked."},
    {.long_name = "--palette",
     .argument = "FILE",
     .help = "also write the screen's palette to FILE, its 6-bit\n"
             "levels as 8-bit (63 as 255), in the format its\n"
             "extension names: .gpl (GIMP), .pal (JASC), .act\n"
             "(Photoshop), or a list of hex colours (.hex, .txt)",
     .manual = "Also write the screen's palette to <FILE>, its 6-bit levels as 8-bit ones\n"
               "(63 as 255) as the window's screenshots give them, in the format that\n"
               "the extension names: .gpl a GIMP palette, .pal a JASC palette, .act a\n"
               "Photoshop colour table, anything else a list of hex colours, one a line.",
     .argument_completes = {Completion::Kind::kFiles, "@(gpl|pal|act|hex|txt)"}},
    {.long_name = "--thumbnail",
     .argument = "SIZE",
     .help = "write INPUT as a PNG whose longer side is SIZE pixels\n"
             "(1-2048) to OUTPUT, for file managers",
     .manual = "Take two operands, <INPUT> and <OUTPUT>, and write <INPUT> as a PNG\n"
               "whose longer side is <SIZE> pixels (1 to 2048) and whose other side is in\n"
               "proportion: the thumbnail a file manager shows.",
     .argument_completes = {Completion::Kind::kWords, "64 128 256 512"}},
    {.short_name = "-q",
     .long_name = "--quiet",
     .help = "no progress bar and no summary line",
     .manual = "Show no progress bar and no summary line; failures are still named."},
    frontends::kHelpOption,
    frontends::kVersionOption,
    {.long_name = "--",
     .help = "take what follows as INPUT even if it begins with -",
     .manual = "Take what follows as <INPUT>, even when it begins with a dash."},
};

}  // namespace

// data() serves as a C string only because kUsage views a whole literal, whose null follows it. A
// const at namespace scope would be private to its source file, but the extern declaration in the
// header makes this one visible to convert_main.cpp.
const char* const kUsageLine = kUsage.data();

// `about` opens with the further "  or:" lines because `usage` holds only the first form, and
// `rest` opens with an empty line to stand apart from the options. No `commands` are set, so
// fill_template in texts_tool.cpp refuses a manual template that holds the commands marker. The
// exit statuses told here are those of convert_main.cpp: 2 comes from usage_error, and 0 or 1 from
// main. A lone dash is an operand to parse_options, not an option, hence `operand_dash_words`.
constexpr frontends::ProgramTexts kConvertTexts = {
    .name = "paint13-convert",
    .usage = kUsage,
    .what = "the converter of pictures to and from paint13's",
    .about =
        "  or:  paint13-convert --thumbnail SIZE INPUT OUTPUT\n"
        "  or:  paint13-convert --palette FILE\n"
        "Convert pictures to and from paint13's: each INPUT (PIC, BMP, PNG, GIF,\n"
        "JPEG, WebP, TGA, PBM, PGM, PPM or PAM) becomes a canvas as the editor would\n"
        "hold it, in the screen's 256 colours, and is written as PIC, BMP, PNG or GIF.\n"
        "A PIC or an 8-bit BMP is read as the editor reads it; any other picture\n"
        "takes, pixel by pixel, the screen colour nearest to its own (the editor's\n"
        "rule for a BMP's colours), and a pixel more than half transparent takes\n"
        "colour 0. With INPUT or OUTPUT -, read standard input or write standard\n"
        "output.\n",
    .options = kOptions,
    .options_column = 25,
    .rest =
        "\n"
        "A picture larger than the editor's largest canvas (16383 pixels wide, 32767\n"
        "high), a damaged file and a file that is no picture are named with the\n"
        "reason, and nothing is written for them; the other INPUTs still convert.\n"
        "Each output is written whole, replacing a file of that name only once\n"
        "every byte is on the disk. With more than one INPUT, a progress bar shows\n"
        "on a terminal, and one summary line ends the run.\n"
        "\n"
        "Exit status:\n"
        "  0  every INPUT converted\n"
        "  1  some INPUT could not be read or converted, or an output not written\n"
        "  2  usage error\n"
        "\n"
        "Examples:\n"
        "  paint13-convert photo.jpg --dither -o photo.pic\n"
        "  paint13-convert *.png -d pics --to pic\n"
        "  paint13-convert drawing.pic --scale 4 --aspect -o drawing.png\n",
    .operand = {Completion::Kind::kFiles, kInputs},
    .operand_dash_words = "-",
};

}  // namespace convert
