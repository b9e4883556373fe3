#!/usr/bin/env bash
# The real window under a virtual X server: paint13 starts and shows the
# start canvas, a click paints a cell, and closing the window asks first
# (the picture is unsaved), then ends it.
#
#   window_smoke_test.sh PAINT13
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd, xwininfo or python3 is missing.
set -u

paint13=${1:?usage: window_smoke_test.sh PAINT13}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xwd (x11-apps), xwininfo (x11-utils) and python3" Xvfb xdotool xwd xwininfo python3

need_virtual_display

suppress_system_leaks

"$paint13" --scale 2 >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!

window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
[[ -n $window ]] || fail "no window of class paint13 appeared"
kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended on its own"

# Where the frame sits: the largest whole scale that fits, centred.
measure_window() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [[ ${WIDTH:-0} -ge 320 && ${HEIGHT:-0} -ge 200 ]] || fail "window geometry ${WIDTH:-?}x${HEIGHT:-?}"
  scale=$((WIDTH / 320 < HEIGHT / 200 ? WIDTH / 320 : HEIGHT / 200))
  left=$(((WIDTH - 320 * scale) / 2))
  top=$(((HEIGHT - 200 * scale) / 2))
}
measure_window
[[ $WIDTH -eq 640 && $HEIGHT -eq 400 ]] || fail "window is ${WIDTH}x${HEIGHT}, expected 640x400 at --scale 2"
# window_x FX / window_y FY: the middle of frame pixel FX or row FY in the window.
window_x() { echo $((left + $1 * scale + scale / 2)); }
window_y() { echo $((top + $1 * scale + scale / 2)); }

# Keeps the pointer (drawn over the frame) clear of the cells looked at.
park_pointer() { xdotool mousemove --window "$window" "$(window_x 319)" "$(window_y 199)"; }

# wait_for WHAT CHECK-ARGS...: takes screenshots until the check passes
# (10 s at most).
wait_for() {
  local what=$1
  shift
  for _ in $(seq 100); do
    if xwd -id "$window" -silent >"$work/shot.xwd" 2>"$work/xwd.err" &&
      python3 "$here/window_screenshot_check.py" "$work/shot.xwd" "$@" 2>"$work/check.err"; then
      return 0
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended while waiting for $what"
    sleep 0.1
  done
  cat "$work/xwd.err" "$work/check.err" >&2
  fail "$what did not show"
}

# Cell (2, 3) of the start canvas is the square at frame pixels (8..10, 12..14);
# its right-hand neighbour, cell (3, 3), is at (12..14, 12..14), and cell
# (4, 3) at (16..18, 12..14).
cell=8,12,3,3
neighbour=12,12,3,3
third=16,12,3,3
white=ffffff
black=000000

park_pointer
wait_for "the white start canvas" --expect "$cell=$white" --expect "$neighbour=$white"

xdotool mousemove --window "$window" "$(window_x 9)" "$(window_y 13)" click 1
park_pointer
wait_for "the painted cell" --expect "$cell=$black" --expect "$neighbour=$white"

# A resized window shows the frame at the largest whole scale that fits,
# between black bars, and clicks still land on the pixel under the pointer.
# (At the screen's corner, so that all of it is on screen for the screenshots.)
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1000 700
for _ in $(seq 50); do
  measure_window
  [[ $WIDTH -eq 1000 && $HEIGHT -eq 700 ]] && break
  sleep 0.1
done
[[ $WIDTH -eq 1000 && $HEIGHT -eq 700 ]] || fail "window is ${WIDTH}x${HEIGHT} after resizing to 1000x700"
park_pointer
wait_for "the frame at scale 3 between bars" --bars "$black" --expect "$cell=$black" \
  --expect "$neighbour=$white" --expect "$third=$white"
xdotool mousemove --window "$window" "$(window_x 17)" "$(window_y 13)" click 1
park_pointer
wait_for "the cell painted in the resized window" --bars "$black" --expect "$cell=$black" \
  --expect "$neighbour=$white" --expect "$third=$black"

# The picture is painted and unsaved: closing the window asks first. Esc
# goes back to the picture; closing again and "Close without saving" ends
# the program, with status 0.
python3 "$here/window_close_request.py" "$window" || fail "could not ask the window to close"
answer_close_question "$window" stay
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended though the question was answered with Esc"
python3 "$here/window_close_request.py" "$window" || fail "could not ask the window to close"
answer_close_question "$window" close
expect_clean_exit "its window was closed"

echo "window smoke test: passed"
