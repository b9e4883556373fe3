#!/usr/bin/env bash
# The real window under a virtual X server carries the program's icon:
# _NET_WM_ICON holds the icon picture, each cell a 4 x 4 square, in the
# sixteen CGA colours that begin the VGA's default palette, index 255
# transparent.
#
#   window_icon_x11_test.sh PAINT13 ICON.pic
#
# Exits 77 (skipped) when Xvfb, xdotool, xprop or python3 is missing.
set -u

paint13=${1:?usage: window_icon_x11_test.sh PAINT13 ICON.pic}
icon_pic=${2:?usage: window_icon_x11_test.sh PAINT13 ICON.pic}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xprop (x11-utils) and python3" Xvfb xdotool xprop python3

need_virtual_display
suppress_system_leaks

(cd "$work" && exec "$paint13" --scale 1) >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!
window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
[[ -n $window ]] || fail "no window of class paint13 appeared"

xprop -id "$window" -notype 32c _NET_WM_ICON >"$work/icon.txt" 2>&1 || fail "xprop: $(cat "$work/icon.txt")"

python3 - "$icon_pic" "$work/icon.txt" <<'PYTHON' || fail "the window's icon is not the icon picture"
import sys

SCALE = 4
# The sixteen CGA colours, as the VGA's default palette holds them (6 bits).
CGA = [(0, 0, 0), (0, 0, 42), (0, 42, 0), (0, 42, 42), (42, 0, 0), (42, 0, 42),
       (42, 21, 0), (42, 42, 42), (21, 21, 21), (21, 21, 63), (21, 63, 21),
       (21, 63, 63), (63, 21, 21), (63, 21, 63), (63, 63, 21), (63, 63, 63)]

numbers = [int(n) for n in open(sys.argv[1]).read().split()]
width, height, cells = numbers[0], numbers[1], numbers[2:]
assert len(cells) == width * height, "the icon picture is short of cells"
text = open(sys.argv[2]).read()
if "=" not in text:
    sys.exit("no _NET_WM_ICON: " + text.strip())
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
if values[:2] != [width * SCALE, height * SCALE]:
    sys.exit("icon size %s, expected %d x %d" % (values[:2], width * SCALE, height * SCALE))
pixels = values[2:2 + width * SCALE * height * SCALE]


def argb(index):
    if index == 255:
        return 0
    assert index < 16, "the icon uses index %d, which this test does not know" % index
    r, g, b = ((v << 2 | v >> 4) for v in CGA[index])
    return 0xFF << 24 | r << 16 | g << 8 | b


bad = 0
for y in range(height * SCALE):
    for x in range(width * SCALE):
        index = cells[(y // SCALE) * width + x // SCALE]
        got = pixels[y * width * SCALE + x]
        if got != argb(index) and bad < 5:
            print("pixel (%d, %d): 0x%08X, expected 0x%08X (index %d)" % (x, y, got, argb(index), index))
            bad += 1
sys.exit(1 if bad else 0)
PYTHON
echo "window icon: _NET_WM_ICON is the icon picture at 4 x 4 per cell"
