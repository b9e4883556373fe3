#!/usr/bin/env bash
# The real window's title under a virtual X server, read back with xprop
# (_NET_WM_NAME and WM_NAME): the picture's status at the start, after a
# paint (unsaved), after a save (what was written, then the file's name
# and no longer unsaved) and after a load that undoes a paint.
#
#   window_title_x11_test.sh PAINT13
#
# Exits 77 (skipped) when Xvfb, xdotool, xprop or python3 is missing.
set -u

paint13=$(readlink -f "${1:?usage: window_title_x11_test.sh PAINT13}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xprop (x11-utils) and python3" Xvfb xdotool xprop python3

need_virtual_display
suppress_system_leaks

(cd "$work" && exec "$paint13" --scale 2) >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!
window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
[[ -n $window ]] || fail "no window of class paint13 appeared"

# property NAME: the window's text property NAME in UTF-8, whatever the
# locale xprop prints in (it writes the bytes it cannot show as \ooo).
property() {
  xprop -id "$window" -notype "$1" 2>&1 | python3 -c '
import re, sys
raw = sys.stdin.buffer.read()
raw = re.sub(rb"\\([0-7]{3})", lambda m: bytes([int(m.group(1), 8)]), raw)
text = raw.decode("utf-8", "replace").strip()
name, _, value = text.partition(" = ")
print(value[1:-1] if value.startswith("\"") and value.endswith("\"") else "(" + text + ")")
'
}

# wait_for_names TITLE: both names become TITLE within 10 s.
wait_for_names() {
  local net='' wm=''
  for _ in $(seq 100); do
    net=$(property _NET_WM_NAME)
    wm=$(property WM_NAME)
    [[ $net == "$1" && $wm == "$1" ]] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended while waiting for the title '$1'"
    sleep 0.1
  done
  fail "the title is '$net' (_NET_WM_NAME) and '$wm' (WM_NAME), not '$1'"
}

# A number of bytes as the title writes it: 1,630 bytes.
bytes_of() {
  python3 -c 'import os, sys; print(f"{os.path.getsize(sys.argv[1]):,} bytes")' "$1"
}
wait_for_file() {
  for _ in $(seq 100); do
    [[ -s $work/$1 ]] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}

new_status="paint13 — new picture, 20 × 20, PIC, colour 0"
wait_for_names "$new_status"

# A cell painted with colour 0 (the start canvas is colour 15).
click "$window" 9 13
wait_for_names "$new_status, unsaved"

xdotool key s
xdotool type t.pic
xdotool key Return
wait_for_file t.pic
wait_for_names "paint13 — saved t.pic, $(bytes_of "$work/t.pic")"
wait_for_names "paint13 — t.pic, 20 × 20, PIC, colour 0"

# Another cell painted, then the saved picture loaded over it.
click "$window" 13 13
wait_for_names "paint13 — t.pic, 20 × 20, PIC, colour 0, unsaved"
xdotool key l
xdotool type t.pic
xdotool key Return
wait_for_names "paint13 — loaded t.pic, $(bytes_of "$work/t.pic")"
wait_for_names "paint13 — t.pic, 20 × 20, PIC, colour 0"

xdotool key e
expect_clean_exit E
echo "window title: the status, the save and the load, in _NET_WM_NAME and WM_NAME"
