#!/usr/bin/env bash
# paint13 --record into a pipe whose reader goes away after the heading:
# the recording stops and the title says so for a moment, and the editor
# goes on (once it died of SIGPIPE with the picture unsaved). The session
# then paints a cell, saves the picture and ends with E, status 0.
#
#   window_record_pipe_test.sh PAINT13
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

paint13=${1:?usage: window_record_pipe_test.sh PAINT13}
here=$(cd "$(dirname "$0")" && pwd)
paint13=$(readlink -f "$paint13")

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb and xdotool" Xvfb xdotool

need_virtual_display
suppress_system_leaks

mkfifo "$work/session.fifo"
# The reader takes the heading, then holds the pipe open, reading nothing
# more, until the window is there ($work/go), and goes.
(
  exec 3<"$work/session.fifo"
  timeout 10 head -n 2 <&3 >"$work/heading"
  for _ in $(seq 600); do
    [[ -e $work/go ]] && exit 0
    sleep 0.1
  done
) &
reader_pid=$!
(cd "$work" && exec "$paint13" --scale 2 --record "$work/session.fifo") \
  >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!

window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
[[ -n $window ]] || fail "no window of paint13 appeared"
touch "$work/go"
wait "$reader_pid"
grep -q '^# paint13 session' "$work/heading" || fail "the reader did not get the heading"

# The pointer's moves are recorded: the first line after the reader went
# cannot be written.
stopped=
for x in 10 20 30 40 50 60 70 80; do
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(at "$x" 50)
  sleep 0.1
  kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended when its recording could not be written"
  title=$(xdotool getwindowname "$window" 2>/dev/null)
  if [[ $title == "paint13 — recording stopped (Broken pipe)" ]]; then
    stopped=yes
    break
  fi
done
[[ -n $stopped ]] || fail "the title never said the recording stopped (it is '$title')"
grep -q 'recording stops, cannot write .*session.fifo: Broken pipe' "$work/app.err" ||
  fail "nothing on standard error says the recording stopped"
# The title is the picture's status again after a while.
for _ in $(seq 50); do
  [[ $(xdotool getwindowname "$window") == "paint13 — new picture"* ]] && break
  sleep 0.1
done
[[ $(xdotool getwindowname "$window") == "paint13 — new picture"* ]] ||
  fail "the title stays '$(xdotool getwindowname "$window")'"

# The editor goes on: cell (0, 0) painted in colour 0, the picture saved.
# shellcheck disable=SC2046
xdotool mousemove --window "$window" $(at 1 1) click 1
sleep 0.3
xdotool key s
xdotool type a.pic
xdotool key Return
for _ in $(seq 100); do
  [[ -s $work/a.pic ]] && break
  sleep 0.1
done
[[ -s $work/a.pic ]] || fail "the picture was not saved"
xdotool key e
expect_clean_exit E
# The 20 x 20 start-up canvas, colour 15 but its first cell.
expected=$(printf '20\r\n20\r\n'
  for y in $(seq 0 19); do
    for x in $(seq 0 19); do
      if [[ $x$y == 00 ]]; then printf '0  '; else printf '15  '; fi
    done
    printf '\r\n'
  done)
[[ $(cat "$work/a.pic") == "$expected" ]] || fail "a.pic is not the painted picture"
echo "PASS"
