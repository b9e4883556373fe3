#!/usr/bin/env bash
# Recovery in the real window under a virtual X server: a session killed
# with SIGKILL is offered by the next start (its title names Ctrl+R), and
# Ctrl+R restores it to its last rest, its load reading the bytes it read
# (the file is gone by then); a session still running in another window is
# not offered; a clean end with nothing unsaved leaves no session; a file
# cut short restores up to its last good part and the title says so;
# SIGTERM ends paint13 at once and leaves its session.
#
#   window_recover_test.sh PAINT13
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -u

paint13=${1:?usage: window_recover_test.sh PAINT13}
here=$(cd "$(dirname "$0")" && pwd)
paint13=$(readlink -f "$paint13")

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xwd (x11-apps) and python3" Xvfb xdotool xwd python3

need_virtual_display
suppress_system_leaks
sessions=$XDG_STATE_HOME/paint13
mkdir "$work/files"
printf '3\r\n2\r\n1 2 3 \r\n4 5 6 \r\n' >"$work/files/p.pic"

# start VAR: a window, its pid in app_pid and its id in VAR.
start() {
  (cd "$work/files" && exec "$paint13" --scale 2) >>"$work/app.out" 2>>"$work/app.err" </dev/null &
  app_pid=$!
  local id
  for _ in $(seq 100); do
    # By its class: xdotool's search by name does not match the status
    # title's em dash.
    id=$(xdotool search --all --pid "$app_pid" --class '^paint13$' 2>/dev/null | head -n1)
    [[ -n $id ]] && break
    sleep 0.1
  done
  [[ -n $id ]] || fail "no window of paint13 appeared"
  printf -v "$1" '%s' "$id"
}
killed() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null
  app_pid=
}
count_sessions() { find "$sessions" -name 'session-*.p13s' 2>/dev/null | wc -l; }

offer="paint13 — a session did not end cleanly; Ctrl+R restores it"
running="paint13 — new picture, 20 × 20, PIC, colour 0"
# The loaded picture: cell (0, 0) colour 1 (dark blue in the default
# palette), cell (2, 0) colour 3 (cyan), cell (2, 1) colour 6 (brown); then
# cell (1, 0) painted black, colour 4 picked (red), cell (2, 0) painted red.
blue=0000aa
brown=aa5500
red=aa0000
cyan=00aaaa
black=000000

# A clean end with nothing unsaved leaves no session.
start w
wait_for_title "$w" "$running"
xdotool key e
expect_clean_exit "E with nothing unsaved"
[[ $(count_sessions) -eq 0 ]] || fail "a clean end left a session: $(ls "$sessions")"

# A session: a load, a paint, a pick and a paint; then killed.
start w
xdotool key l
xdotool type p.pic
xdotool key Return
wait_for_screen "$w" --expect 0,0,3,3=$blue --expect 8,4,3,3=$brown
click "$w" 5 1
click "$w" 255 151
click "$w" 9 1
wait_for_screen "$w" --expect 4,0,3,3=$black --expect 8,0,3,3=$red
sleep 0.5
killed
[[ $(count_sessions) -eq 1 ]] || fail "the killed session left $(count_sessions) files"
rm "$work/files/p.pic"

# A second window is offered it; a third, while the second runs, is not.
start w
wait_for_title "$w" "$offer"
second=$app_pid
start w3
wait_for_title "$w3" "$running"
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null
app_pid=$second
xdotool key --window "$w" ctrl+r
wait_for_title "$w" "paint13 — session restored"
# The pointer is where the session's last step left it: off the cells.
# shellcheck disable=SC2046
xdotool mousemove --window "$w" $(at 150 110) mousemove --window "$w" $(at 160 120)
wait_for_screen "$w" --expect 0,0,3,3=$blue --expect 8,4,3,3=$brown --expect 4,0,3,3=$black \
  --expect 8,0,3,3=$red
# Its course goes on: Ctrl+Z takes back the last paint.
xdotool key --window "$w" ctrl+z
wait_for_screen "$w" --expect 4,0,3,3=$black --expect 8,4,3,3=$brown --expect 8,0,3,3=$cyan
killed
# The third window's file (killed, nothing in it but its start) and this one's.
rm -f "$(ls -t "$sessions"/session-*.p13s | tail -n1)"

# Cut short: restored up to its last good part, and the title says so.
file=$(ls "$sessions"/session-*.p13s | head -n1)
size=$(stat -c %s "$file")
truncate -s $((size - 3)) "$file"
start w
wait_for_title "$w" "$offer"
xdotool key --window "$w" ctrl+r
wait_for_title "$w" "paint13 — session restored up to its last good part (its file is damaged)"
wait_for_screen "$w" --expect 0,0,3,3=$blue
killed

# SIGTERM ends paint13 at once, asking nothing though the picture is
# unsaved, and leaves its session.
rm -f "$sessions"/session-*.p13s
start w
click "$w" 5 1
wait_for_screen "$w" --expect 4,0,3,3=$black
sleep 0.5
kill -TERM "$app_pid"
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "paint13 still runs 5 s after SIGTERM"
wait "$app_pid" 2>/dev/null
app_pid=
[[ $(count_sessions) -eq 1 ]] || fail "SIGTERM left $(count_sessions) sessions"

echo "window recover test: passed"
