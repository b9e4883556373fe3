#!/usr/bin/env python3
"""Generates platform/console_font.cpp, the console's 8 x 8 code page 437 font.

The glyphs come from Uni2-VGA8.psf.gz, the public-domain VGA 8x8 console font
shipped by Debian's console-setup-linux. Each code page 437 code is mapped to
its Unicode code point (the "graphic" reading of the code page, in which the
control codes 0x01-0x1F and 0x7F are the symbols the VGA draws for them), and
the code point is looked up in the font's Unicode table. The few glyphs the
font cannot supply correctly are drawn in this file (see HAND_DRAWN).

Usage: make_console_font.py [FONT.psf[.gz]] [OUTPUT.cpp]
"""

import gzip
import struct
import sys
from pathlib import Path

DEFAULT_FONT = Path("/usr/share/consolefonts/Uni2-VGA8.psf.gz")
DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "platform" / "console_font.cpp"

GLYPH_WIDTH = 8
GLYPH_HEIGHT = 8

# Code page 437 codes 0x01-0x1F and 0x7F as the VGA draws them. 0x20-0x7E and
# 0x80-0xFF are taken from Python's cp437 codec.
CP437_CONTROL_GRAPHICS = {
    0x01: 0x263A, 0x02: 0x263B, 0x03: 0x2665, 0x04: 0x2666,
    0x05: 0x2663, 0x06: 0x2660, 0x07: 0x2022, 0x08: 0x25D8,
    0x09: 0x25CB, 0x0A: 0x25D9, 0x0B: 0x2642, 0x0C: 0x2640,
    0x0D: 0x266A, 0x0E: 0x266B, 0x0F: 0x263C, 0x10: 0x25BA,
    0x11: 0x25C4, 0x12: 0x2195, 0x13: 0x203C, 0x14: 0x00B6,
    0x15: 0x00A7, 0x16: 0x25AC, 0x17: 0x21A8, 0x18: 0x2191,
    0x19: 0x2193, 0x1A: 0x2192, 0x1B: 0x2190, 0x1C: 0x221F,
    0x1D: 0x2194, 0x1E: 0x25B2, 0x1F: 0x25BC, 0x7F: 0x2302,
}

# Codes drawn blank when the font has no glyph for their code point: NUL and
# 0xFF (U+00A0, no-break space).
BLANK_IF_ABSENT = {0x00, 0xFF}

# Glyphs drawn here, in the style of the VGA 8x8 font ('#' = pixel set).
#
# Codes whose code point Uni2-VGA8 has no glyph for; these are used only when
# the font being read lacks the code point:
#   0x10 U+25BA (right-pointing pointer)   0x11 U+25C4 (left-pointing pointer)
#   0x9E U+20A7 (peseta sign)               0xA9 U+2310 (reversed not sign)
#   0xEC U+221E (infinity)                  0xEF U+2229 (intersection)
#   0xF0 U+2261 (identical to)
#
# Codes for which Uni2-VGA8's Unicode table names a glyph that is not the
# character; these always replace the font's glyph (see FONT_TABLE_WRONG):
#   0x1E, 0x1F      the table gives the up and down arrows (0x18, 0x19)
#                   for the solid triangles.
#   0xB5-0xBE, 0xC6-0xD8 (the double-line and mixed box-drawing pieces)
#                   the table gives the single-line pieces for them.
#   0xE0, 0xE2-0xE5, 0xE7-0xEB, 0xED, 0xEE (Greek letters)
#                   the table's Greek entries are out of step with the
#                   bitmaps, so these code points name other characters'
#                   glyphs (0xE0 alpha gets the sharp s, 0xE3 pi gets
#                   "identical to", 0xE4 Sigma gets a box-drawing piece...).
# The font does hold correct bitmaps for many of these under wrong code
# points; the pictures below match those wherever they exist.
HAND_DRAWN = {
    0x10: ["#.......",
           "###.....",
           "#####...",
           "#######.",
           "#####...",
           "###.....",
           "#.......",
           "........"],
    0x11: ["......#.",
           "....###.",
           "..#####.",
           "#######.",
           "..#####.",
           "....###.",
           "......#.",
           "........"],
    0x1E: ["...##...",
           "..####..",
           ".######.",
           "########",
           "########",
           "........",
           "........",
           "........"],
    0x1F: ["########",
           "########",
           ".######.",
           "..####..",
           "...##...",
           "........",
           "........",
           "........"],
    0x9E: ["#####...",
           "##..##..",
           "##..##..",
           "#####.#.",
           "##...##.",
           "##..####",
           "##...##.",
           "##...###"],
    0xA9: ["........",
           "........",
           "........",
           "#######.",
           "##......",
           "##......",
           "........",
           "........"],
    0xB5: ["...##...",
           "...##...",
           "#####...",
           "...##...",
           "#####...",
           "...##...",
           "...##...",
           "...##..."],
    0xB6: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "####.##.",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xB7: ["........",
           "........",
           "........",
           "........",
           "#######.",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xB8: ["........",
           "........",
           "#####...",
           "...##...",
           "#####...",
           "...##...",
           "...##...",
           "...##..."],
    0xB9: ["..##.##.",
           "..##.##.",
           "####.##.",
           ".....##.",
           "####.##.",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xBA: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xBB: ["........",
           "........",
           "#######.",
           ".....##.",
           "####.##.",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xBC: ["..##.##.",
           "..##.##.",
           "####.##.",
           ".....##.",
           "#######.",
           "........",
           "........",
           "........"],
    0xBD: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "#######.",
           "........",
           "........",
           "........"],
    0xBE: ["...##...",
           "...##...",
           "#####...",
           "...##...",
           "#####...",
           "........",
           "........",
           "........"],
    0xC6: ["...##...",
           "...##...",
           "...#####",
           "...##...",
           "...#####",
           "...##...",
           "...##...",
           "...##..."],
    0xC7: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.###",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xC8: ["..##.##.",
           "..##.##.",
           "..##.###",
           "..##....",
           "..######",
           "........",
           "........",
           "........"],
    0xC9: ["........",
           "........",
           "..######",
           "..##....",
           "..##.###",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xCA: ["..##.##.",
           "..##.##.",
           "####.###",
           "........",
           "########",
           "........",
           "........",
           "........"],
    0xCB: ["........",
           "........",
           "########",
           "........",
           "####.###",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xCC: ["..##.##.",
           "..##.##.",
           "..##.###",
           "..##....",
           "..##.###",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xCD: ["........",
           "........",
           "########",
           "........",
           "########",
           "........",
           "........",
           "........"],
    0xCE: ["..##.##.",
           "..##.##.",
           "####.###",
           "........",
           "####.###",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xCF: ["...##...",
           "...##...",
           "########",
           "........",
           "########",
           "........",
           "........",
           "........"],
    0xD0: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "########",
           "........",
           "........",
           "........"],
    0xD1: ["........",
           "........",
           "########",
           "........",
           "########",
           "...##...",
           "...##...",
           "...##..."],
    0xD2: ["........",
           "........",
           "........",
           "........",
           "########",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xD3: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "..######",
           "........",
           "........",
           "........"],
    0xD4: ["...##...",
           "...##...",
           "...#####",
           "...##...",
           "...#####",
           "........",
           "........",
           "........"],
    0xD5: ["........",
           "........",
           "...#####",
           "...##...",
           "...#####",
           "...##...",
           "...##...",
           "...##..."],
    0xD6: ["........",
           "........",
           "........",
           "........",
           "..######",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xD7: ["..##.##.",
           "..##.##.",
           "..##.##.",
           "..##.##.",
           "########",
           "..##.##.",
           "..##.##.",
           "..##.##."],
    0xD8: ["...##...",
           "...##...",
           "########",
           "...##...",
           "########",
           "...##...",
           "...##...",
           "...##..."],
    0xE0: ["........",
           "........",
           ".###.##.",
           "##.###..",
           "##..#...",
           "##.###..",
           ".###.##.",
           "........"],
    0xE2: ["#######.",
           "##...##.",
           "##......",
           "##......",
           "##......",
           "##......",
           "##......",
           "........"],
    0xE3: ["........",
           "........",
           "#######.",
           ".##.##..",
           ".##.##..",
           ".##.##..",
           ".##.##..",
           "........"],
    0xE4: ["#######.",
           "##...##.",
           ".##.....",
           "..##....",
           ".##.....",
           "##...##.",
           "#######.",
           "........"],
    0xE5: ["........",
           "........",
           ".######.",
           "##.##...",
           "##.##...",
           "##.##...",
           ".###....",
           "........"],
    0xE7: ["........",
           ".###.##.",
           "##.###..",
           "...##...",
           "...##...",
           "...##...",
           "...##...",
           "........"],
    0xE8: [".######.",
           "...##...",
           "..####..",
           ".##..##.",
           ".##..##.",
           "..####..",
           "...##...",
           ".######."],
    0xE9: ["..###...",
           ".##.##..",
           "##...##.",
           "#######.",
           "##...##.",
           ".##.##..",
           "..###...",
           "........"],
    0xEA: ["..###...",
           ".##.##..",
           "##...##.",
           "##...##.",
           ".##.##..",
           ".##.##..",
           "###.###.",
           "........"],
    0xEB: ["....###.",
           "...##...",
           "....##..",
           "..#####.",
           ".##..##.",
           ".##..##.",
           "..####..",
           "........"],
    0xEC: ["........",
           "........",
           ".######.",
           "##.##.##",
           "##.##.##",
           ".######.",
           "........",
           "........"],
    0xED: [".....##.",
           "....##..",
           ".######.",
           "##.##.##",
           "##.##.##",
           ".######.",
           ".##.....",
           "##......"],
    0xEE: ["...####.",
           "..##....",
           ".##.....",
           ".######.",
           ".##.....",
           "..##....",
           "...####.",
           "........"],
    0xEF: ["........",
           ".#####..",
           "##...##.",
           "##...##.",
           "##...##.",
           "##...##.",
           "##...##.",
           "........"],
    0xF0: ["........",
           "#######.",
           "........",
           "#######.",
           "........",
           "#######.",
           "........",
           "........"],
}

# Codes for which Uni2-VGA8's Unicode table is wrong (see above): the glyph in
# HAND_DRAWN is used even though the font claims to have the code point.
FONT_TABLE_WRONG = (
    {0x1E, 0x1F}
    | set(range(0xB5, 0xBF))
    | set(range(0xC6, 0xD9))
    | {0xE0, 0xE2, 0xE3, 0xE4, 0xE5, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE}
)

PSF1_MAGIC = b"\x36\x04"
PSF1_MODE512 = 0x01
PSF1_MODEHASTAB = 0x02
PSF1_MODESEQ = 0x04
PSF1_SEPARATOR = 0xFFFF
PSF1_STARTSEQ = 0xFFFE

PSF2_MAGIC = b"\x72\xb5\x4a\x86"
PSF2_HAS_UNICODE_TABLE = 0x01
PSF2_SEPARATOR = 0xFF
PSF2_STARTSEQ = 0xFE


class FontError(Exception):
    pass


def cp437_code_point(code):
    """The Unicode code point code page 437 draws for `code`."""
    if code in CP437_CONTROL_GRAPHICS:
        return CP437_CONTROL_GRAPHICS[code]
    if code == 0x00:
        return 0x0000
    return ord(bytes([code]).decode("cp437"))


def parse_psf1(data):
    mode, charsize = data[2], data[3]
    count = 512 if mode & PSF1_MODE512 else 256
    start = 4
    end = start + count * charsize
    if len(data) < end:
        raise FontError("PSF1 file is shorter than its glyphs")
    glyphs = [data[start + i * charsize:start + (i + 1) * charsize] for i in range(count)]
    table = {}
    if mode & (PSF1_MODEHASTAB | PSF1_MODESEQ):
        if (len(data) - end) % 2:
            raise FontError("PSF1 Unicode table has an odd length")
        entries = struct.unpack_from("<%dH" % ((len(data) - end) // 2), data, end)
        glyph, in_sequence = 0, False
        for value in entries:
            if value == PSF1_SEPARATOR:
                glyph, in_sequence = glyph + 1, False
            elif value == PSF1_STARTSEQ:
                in_sequence = True
            elif not in_sequence and glyph < count:
                table.setdefault(value, glyph)
    return glyphs, charsize, GLYPH_WIDTH, table


def parse_psf2(data):
    if len(data) < 32:
        raise FontError("PSF2 header is truncated")
    (_, _, headersize, flags, count, charsize, height, width) = struct.unpack_from("<4s7I", data)
    end = headersize + count * charsize
    if len(data) < end:
        raise FontError("PSF2 file is shorter than its glyphs")
    if charsize != height * ((width + 7) // 8):
        raise FontError("PSF2 glyph size does not match its width and height")
    glyphs = [data[headersize + i * charsize:headersize + (i + 1) * charsize] for i in range(count)]
    table = {}
    if flags & PSF2_HAS_UNICODE_TABLE:
        glyph, pos = 0, end
        while pos < len(data) and glyph < count:
            stop = data.find(PSF2_SEPARATOR, pos)
            if stop < 0:
                stop = len(data)
            entry = data[pos:stop]
            singles = entry.split(bytes([PSF2_STARTSEQ]), 1)[0]
            for char in singles.decode("utf-8"):
                table.setdefault(ord(char), glyph)
            glyph, pos = glyph + 1, stop + 1
    return glyphs, height, width, table


def load_font(path):
    """Returns (glyphs, table): the glyph bitmaps and code point -> glyph index."""
    raw = Path(path).read_bytes()
    if raw[:2] == b"\x1f\x8b":
        raw = gzip.decompress(raw)
    if raw[:4] == PSF2_MAGIC:
        glyphs, height, width, table = parse_psf2(raw)
    elif raw[:2] == PSF1_MAGIC:
        glyphs, height, width, table = parse_psf1(raw)
    else:
        raise FontError("%s is not a PSF font" % path)
    if (width, height) != (GLYPH_WIDTH, GLYPH_HEIGHT):
        raise FontError("%s has %dx%d glyphs, not 8x8" % (path, width, height))
    if not table:
        raise FontError("%s has no Unicode table" % path)
    return [list(g) for g in glyphs], table


def picture_rows(picture):
    if len(picture) != GLYPH_HEIGHT or any(len(r) != GLYPH_WIDTH for r in picture):
        raise FontError("hand-drawn glyph is not 8x8")
    return [int(row.replace("#", "1").replace(".", "0"), 2) for row in picture]


def build_table(glyphs, table):
    """Returns (rows[256], drawn_missing, drawn_wrong, blank)."""
    missing_pictures = FONT_TABLE_WRONG - HAND_DRAWN.keys()
    if missing_pictures:
        raise FontError("no hand-drawn glyph for %s" % codes(sorted(missing_pictures)))
    rows, drawn_missing, drawn_wrong, blank = [], [], [], []
    for code in range(256):
        code_point = cp437_code_point(code)
        if code in FONT_TABLE_WRONG:
            rows.append(picture_rows(HAND_DRAWN[code]))
            drawn_wrong.append(code)
        elif code_point in table:
            rows.append(glyphs[table[code_point]])
        elif code in HAND_DRAWN:
            rows.append(picture_rows(HAND_DRAWN[code]))
            drawn_missing.append(code)
        elif code in BLANK_IF_ABSENT:
            rows.append([0] * GLYPH_HEIGHT)
            blank.append(code)
        else:
            raise FontError("font has no glyph for 0x%02X (U+%04X) and none is drawn here"
                            % (code, code_point))
    return rows, drawn_missing, drawn_wrong, blank


def render_cpp(rows):
    out = [
        "// Generated by tools/make_console_font.py from Uni2-VGA8.psf.gz of Debian's",
        "// console-setup-linux (the public-domain VGA 8x8 console font), with a few",
        "// glyphs drawn in that script. Do not edit by hand; rerun the script.",
        '#include "platform/console_font.h"',
        "",
        "namespace pc {",
        "",
        "// clang-format off",
        "const std::uint8_t kConsoleFont[256][8] = {",
    ]
    for code, glyph in enumerate(rows):
        out.append("    {%s},  // 0x%02X" % (", ".join("0x%02X" % b for b in glyph), code))
    out += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace pc",
    ]
    return "\n".join(out) + "\n"


def codes(lst):
    return " ".join("0x%02X" % c for c in lst) or "(none)"


def main(argv):
    if len(argv) > 3:
        print(__doc__, file=sys.stderr)
        return 2
    font_path = Path(argv[1]) if len(argv) > 1 else DEFAULT_FONT
    output_path = Path(argv[2]) if len(argv) > 2 else DEFAULT_OUTPUT
    try:
        glyphs, table = load_font(font_path)
        rows, drawn_missing, drawn_wrong, blank = build_table(glyphs, table)
    except (OSError, FontError, UnicodeDecodeError) as error:
        print("make_console_font: %s" % error, file=sys.stderr)
        return 1
    output_path.write_text(render_cpp(rows), encoding="ascii")
    print("wrote %s" % output_path)
    print("drawn here, code point not in the font: %s" % codes(drawn_missing))
    print("drawn here, font's table names the wrong glyph: %s" % codes(drawn_wrong))
    print("blank, code point not in the font: %s" % codes(blank))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
