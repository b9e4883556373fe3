#!/usr/bin/env bash
# Undo and redo in the real window under a virtual X server, and the
# picture the window does not let go unsaved.
#
# First run, recorded with --record: two cells painted, Ctrl+Z twice, Ctrl+Y,
# Ctrl+Shift+Z and Ctrl+Z again, each screen as the steps say (and a
# screenshot of each, Ctrl+F5); E with the picture unsaved leaves the
# window open on its last screen, the title saying so, and Ctrl+Z goes back
# to the editor; a save, and E ends paint13 at once with status 0. The
# recording holds undo and redo and no key word of the keys the window
# kept, and paint13-script replays it into the same screenshots and files.
# Second run: E with the picture unsaved, then Enter ends paint13 with
# status 0.
#
#   window_undo_test.sh PAINT13 PAINT13_SCRIPT
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -u

paint13=${1:?usage: window_undo_test.sh PAINT13 PAINT13_SCRIPT}
runner=${2:?usage: window_undo_test.sh PAINT13 PAINT13_SCRIPT}
here=$(cd "$(dirname "$0")" && pwd)
paint13=$(readlink -f "$paint13")
runner=$(readlink -f "$runner")

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xwd (x11-apps) and python3" Xvfb xdotool xwd python3

need_virtual_display
suppress_system_leaks

start() {
  (cd "$work/window" && exec "$paint13" --scale 2 "$@") >"$work/app.out" 2>"$work/app.err" </dev/null &
  app_pid=$!
  # By its process and class: xdotool's search by name does not match the
  # status title's em dash.
  window=$(timeout 20 xdotool search --sync --all --pid "$app_pid" --class '^paint13$' 2>/dev/null | head -n1)
  [[ -n $window ]] || fail "no window named paint13 appeared"
  # The pointer off the cells looked at.
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at 160 120)
}
# Frame pixel (X, Y) at scale 2: the middle of its 2 x 2 window pixels.
shots=0
screenshot() {
  shots=$((shots + 1))
  xdotool key ctrl+F5
  local name
  name=$(printf 'paint13-%04d-4x3.png' "$shots")
  for _ in $(seq 100); do
    [[ -s $work/window/$name ]] && return 0
    sleep 0.1
  done
  fail "$name was not written"
}

# Cells (10, 10) and (11, 10) of the start canvas: frame pixels
# (40..42, 40..42) and (44..46, 40..42), white at start, black (colour 0)
# once painted; clear of the pointer at its start, (0, 0).
a=40,40,3,3
b=44,40,3,3
white=ffffff
black=000000
ended="paint13 — the editor ended without saving; Ctrl+Z goes back, Enter or Esc ends"

mkdir "$work/window" "$work/replay"
start --record "$work/session.script"
wait_for_screen "$window" --expect "$a=$white" --expect "$b=$white"
click "$window" 41 41
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$white"
click "$window" 45 41
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$black"
xdotool key ctrl+z
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$white"
screenshot
xdotool key ctrl+z
wait_for_screen "$window" --expect "$a=$white" --expect "$b=$white"
screenshot
xdotool key ctrl+y
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$white"
xdotool key ctrl+shift+z
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$black"
screenshot
xdotool key ctrl+z
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$white"

# E with the picture unsaved: the window stays on the last screen.
xdotool key e
wait_for_title "$window" "$ended"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended with the picture unsaved"
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$white"
xdotool key ctrl+z
wait_for_title "$window" "paint13 — new picture, 20 × 20, PIC, colour 0, unsaved"
click "$window" 45 41
wait_for_screen "$window" --expect "$a=$black" --expect "$b=$black"
screenshot
# Saved, E ends at once.
xdotool key s
xdotool type a.pic
xdotool key Return
for _ in $(seq 100); do
  [[ -s $work/window/a.pic ]] && break
  sleep 0.1
done
[[ -s $work/window/a.pic ]] || fail "a.pic was not written"
sleep 0.3
xdotool key e
expect_clean_exit "E with the picture saved"

script=$work/session.script
[[ $(grep -c '^undo$' "$script") -eq 4 ]] || fail "the recording has not four undo lines: $(grep -c '^undo$' "$script")"
[[ $(grep -c '^redo$' "$script") -eq 2 ]] || fail "the recording has not two redo lines"
# Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z never reached the program: no key word of them.
if grep -Eq '^keyword (0x(1A|19)|.*[zZyY]$)' "$script"; then
  fail "a key the window keeps reached the program: $(grep -E '^keyword' "$script" | head -3)"
fi
(cd "$work/replay" && "$runner" "$script") >"$work/replay.out" 2>"$work/replay.err" ||
  { cat "$work/replay.err" >&2; fail "the replay ended with status $?"; }
for f in a.pic $(cd "$work/window" && ls paint13-*.png); do
  cmp -s "$work/window/$f" "$work/replay/$f" || fail "the replay's $f differs from the window's"
done

# Second run: E with the picture unsaved, then Enter ends paint13.
start
wait_for_screen "$window" --expect "$a=$white"
click "$window" 41 41
wait_for_screen "$window" --expect "$a=$black"
xdotool key e
wait_for_title "$window" "$ended"
xdotool key Return
expect_clean_exit "Enter on the last screen"

echo "window undo test: passed"
