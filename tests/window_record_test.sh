#!/usr/bin/env bash
# A session in the real window under a virtual X server, recorded with
# --record and replayed headless: picks from both colour bars, paints, a
# drag, New with a size, a save as PIC and one as BMP, screenshots
# (Ctrl+F5) at the start and before the end, then E. The replay, in an
# empty folder, must write the same files byte for byte, and its movie
# (--movie) must start with the first screenshot's screen and end with the
# last's, at 320 x 200 (ImageMagick's identify and convert read it).
#
#   window_record_test.sh PAINT13 PAINT13_SCRIPT
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd, python3 or ImageMagick is missing.
set -u

paint13=${1:?usage: window_record_test.sh PAINT13 PAINT13_SCRIPT}
runner=${2:?usage: window_record_test.sh PAINT13 PAINT13_SCRIPT}
here=$(cd "$(dirname "$0")" && pwd)
# Both are started from other folders.
paint13=$(readlink -f "$paint13")
runner=$(readlink -f "$runner")

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xwd (x11-apps), python3 and ImageMagick" Xvfb xdotool xwd python3 identify convert

fail() {
  echo "FAIL: $*" >&2
  for f in "$work/app.err" "$work/replay.err"; do
    if [[ -s $f ]]; then
      echo "--- $f:" >&2
      cat "$f" >&2
    fi
  done
  if [[ -s $work/session.script ]]; then
    echo "--- the recorded script (last lines):" >&2
    tail -n 40 "$work/session.script" >&2
  fi
  exit 1
}

need_virtual_display

suppress_system_leaks

mkdir "$work/window" "$work/replay"
(cd "$work/window" && exec "$paint13" --scale 2 --record "$work/session.script") \
  >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!

window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
[[ -n $window ]] || fail "no window of class paint13 appeared"

# Keys go to the window under the pointer (the X server's default focus).
# Frame pixel (X, Y) in the window at scale 2: the middle of its 2 x 2 pixels.
at() { echo $((2 * $1 + 1)) $((2 * $2 + 1)); }
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "$1" "$2") click 1
}
wait_for_file() {
  for _ in $(seq 100); do
    [[ -s $work/window/$1 ]] && return 0
    kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended while waiting for $1"
    sleep 0.1
  done
  fail "$1 was not written"
}
wait_for_screen() {
  for _ in $(seq 100); do
    if xwd -id "$window" -silent >"$work/shot.xwd" 2>/dev/null &&
      python3 "$here/window_screenshot_check.py" "$work/shot.xwd" "$@" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  fail "the screen did not show $*"
}

# The start canvas, then a screenshot of it.
wait_for_screen --expect 8,12,3,3=ffffff
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 160 100)
status_title=$(xdotool getwindowname "$window")
[[ $status_title == "paint13 — new picture"* ]] || fail "the title before Ctrl+F5 is '$status_title'"
xdotool key ctrl+F5
wait_for_file paint13-0001-4x3.png
# The title says for a moment what was written, then the picture's status again.
title=$(xdotool getwindowname "$window")
[[ $title == *paint13-0001.png* ]] || fail "the title after Ctrl+F5 is '$title'"
for _ in $(seq 50); do
  [[ $(xdotool getwindowname "$window") == "$status_title" ]] && break
  sleep 0.1
done
[[ $(xdotool getwindowname "$window") == "$status_title" ]] ||
  fail "the title stays '$(xdotool getwindowname "$window")'"

# Colour-bar swatch (1, 1) and two cells; a defined colour and a cell; a
# drag along row 10 with the button held.
click 259 140
click 9 13
click 13 13
click 280 100
click 17 13
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 1 41) mousedown 1
for cx in 1 2 3 4 5 6 7 8 9; do
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at $((4 * cx + 1)) 41)
done
xdotool mouseup 1
# A new 30 x 25 canvas, painted; saved as PIC, then as BMP.
xdotool key n
xdotool type 30
xdotool key Return
xdotool type 25
xdotool key Return
click 259 150
click 5 5
click 101 97
xdotool key s
xdotool type a.pic
xdotool key Return
wait_for_file a.pic
xdotool key Tab
xdotool key s
xdotool type b.bmp
xdotool key Return
wait_for_file b.bmp
sleep 0.3
xdotool key ctrl+F5
wait_for_file paint13-0002-4x3.png
xdotool key e
expect_clean_exit E

written=(a.pic b.bmp paint13-0001.png paint13-0001-4x3.png paint13-0002.png paint13-0002-4x3.png)
for f in "${written[@]}"; do
  [[ -s $work/window/$f ]] || fail "the window did not write $f"
done
grep -q '^shot now paint13-0002.png$' "$work/session.script" || fail "no shot line for the screenshot"
grep -q '^# t=' "$work/session.script" || fail "no pace lines in the script"

# The replay, in an empty folder, with its movie.
(cd "$work/replay" && "$runner" --movie movie.gif "$work/session.script") \
  >"$work/replay.out" 2>"$work/replay.err" || fail "the replay ended with status $?"
for f in "${written[@]}"; do
  cmp -s "$work/window/$f" "$work/replay/$f" || fail "the replay's $f differs from the window's"
done
[[ $(ls "$work/replay" | wc -l) -eq $((${#written[@]} + 1)) ]] ||
  fail "the replay wrote other files: $(ls "$work/replay")"

movie=$work/replay/movie.gif
frames=$(identify -format '%W %H\n' "$movie" 2>/dev/null) || fail "identify cannot read the movie"
count=$(echo "$frames" | wc -l)
[[ $count -ge 3 ]] || fail "the movie has $count frames"
[[ $(echo "$frames" | sort -u) == "320 200" ]] || fail "the movie's frames are not all 320 x 200: $(echo "$frames" | sort -u)"
convert "$movie" -coalesce +adjoin -depth 8 "rgb:$work/frame-%04d.rgb" 2>/dev/null || fail "convert cannot read the movie"
first=$(printf '%s/frame-%04d.rgb' "$work" 0)
last=$(printf '%s/frame-%04d.rgb' "$work" $((count - 1)))
convert "$work/window/paint13-0001.png" -depth 8 "rgb:$work/start.rgb"
convert "$work/window/paint13-0002.png" -depth 8 "rgb:$work/end.rgb"
cmp -s "$first" "$work/start.rgb" || fail "the movie's first frame is not the start-up screen"
cmp -s "$last" "$work/end.rgb" || fail "the movie's last frame is not the final screen"

echo "window record test: passed ($count frames; $(grep -vc '^#' "$work/session.script") script lines)"
