#!/usr/bin/env bash
# Time to the first frame and idle CPU of the window program, under a
# virtual X server.
#
#   bench/measure_window.sh [PAINT13] [IDLE_SECONDS]
#
# PAINT13 defaults to build/paint13 in the source tree, IDLE_SECONDS to 10.
# Prints "first frame: N ms" (as the program reports it: from its start to
# its first present) and "idle CPU: X% of one core" (user and system time
# from /proc/PID/stat over the idle seconds, the window left alone; the
# kernel counts in clock ticks, so over 10 s the figure is good to 0.1%).
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
paint13=${1:-$root/build/paint13}
idle_seconds=${2:-10}
[[ -x $paint13 ]] || { echo "measure_window: no program at $paint13 (build it first)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "measure_window: Xvfb is not installed" >&2; exit 1; }

# shellcheck source=../tests/support/virtual_display.sh
. "$root/tests/support/virtual_display.sh"
die() {
  echo "measure_window: $*" >&2
  [[ -s $work/app.err ]] && cat "$work/app.err" >&2
  exit 1
}

start_virtual_display || die "Xvfb did not start"

PAINT13_REPORT_FIRST_FRAME=1 "$paint13" >"$work/app.out" 2>"$work/app.err" </dev/null &
app_pid=$!

first_frame=
for _ in $(seq 200); do
  first_frame=$(sed -n 's/^paint13: first frame after \([0-9]*\) ms$/\1/p' "$work/app.err")
  [[ -n $first_frame ]] && break
  kill -0 "$app_pid" 2>/dev/null || die "paint13 ended before its first frame"
  sleep 0.1
done
[[ -n $first_frame ]] || die "no first frame within 20 s"

cpu_ticks() {  # utime + stime of the process, in clock ticks
  # Field 2 (the name in parentheses) may hold spaces: count from after it.
  local stat
  stat=$(<"/proc/$app_pid/stat") || return 1
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))  # fields 14 and 15 of the whole line
}

sleep 1  # let start-up settle
before=$(cpu_ticks) || die "paint13 ended"
start_ns=$(date +%s%N)
sleep "$idle_seconds"
after=$(cpu_ticks) || die "paint13 ended while idle"
end_ns=$(date +%s%N)

idle=$(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }')

echo "first frame: $first_frame ms"
echo "idle CPU: $idle% of one core"

window=$(command -v xdotool >/dev/null && xdotool search --name '^paint13$' 2>/dev/null | head -n1)

# Clicks on canvas cells, the editor idle before each: the time from the
# button's event to the end of the present that shows the painted cell. At the first
# scale (3) the frame starts at the window's corner; window pixel 3x + 1
# lies on frame pixel x.
if [[ -n $window ]]; then
  for cell in 2 5 8 11 14; do
    xdotool mousemove --window "$window" $((3 * 4 * cell + 4)) $((3 * 4 * cell + 4))
    sleep 0.3  # the pointer's own frame is out of the way: the click alone changes the screen
    xdotool click 1
    sleep 0.3
  done
  clicks=$(sed -n 's/^paint13: click shown after \([0-9]*\) ms$/\1/p' "$work/app.err" | tr '\n' ' ')
  refresh=$(xrandr 2>/dev/null | sed -n 's/.*\([0-9][0-9]*\.[0-9]*\)\*.*/\1/p' | head -n1)
  echo "click to screen: ${clicks:-none seen} ms (display refresh ${refresh:-60} Hz)"
fi

# A clean end: ask the window to close, as a user would.
if [[ -n $window ]] && python3 "$root/tests/window_close_request.py" "$window" 2>/dev/null; then
  for _ in $(seq 50); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
fi
if kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
wait "$app_pid" 2>/dev/null
app_pid=
