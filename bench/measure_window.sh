#!/usr/bin/env bash
# The window program's figures under a virtual X server: time to the first
# frame, CPU and wakeups while it is left alone, and the time from a press
# of the left button to the present that shows what it painted, with the
# pointer at rest and right after a move, and CPU while the pointer circles.
#
#   bench/measure_window.sh [PROGRAM] [IDLE_SECONDS] [TITLE]
#
# PROGRAM defaults to build/paint13 in the source tree, IDLE_SECONDS to 10,
# TITLE (the window's class, to find it by) to the program's file name. Any
# program that reports on stderr as paint13 does with
# PAINT13_REPORT_FIRST_FRAME set ("NAME: first frame after N ms", "NAME:
# click shown after N ms") can be measured; bench/minimal_window.c is one.
#
# Prints:
#   first frame: N ms          from the program's start to its first present
#   idle CPU: X% of one core   user and system time over the idle seconds,
#                              from /proc/PID/stat (clock ticks: over 10 s
#                              good to 0.1%)
#   idle wakeups: W per second the times its threads went to sleep
#                              (voluntary context switches, summed over
#                              /proc/PID/task/*/status), over the idle seconds
#   click at rest: A B C D E ms (median M)   pointer still for 0.3 s first
#   click after move: ... ms (median M)      the press 5 ms after a move
#
# bench/side_by_side.sh sources this file for its functions.
# $work, the scratch folder, comes from tests/support/virtual_display.sh.
# shellcheck disable=SC2154
set -u

_window_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# --- The program under measure ---------------------------------------------

# start_program PROGRAM TITLE [ARG...]: starts PROGRAM (with the ARGs) on
# $DISPLAY and waits for its window and its first frame. Sets app_pid,
# window, first_frame_ms.
start_program() {
  local program=$1 title=$2
  shift 2
  : >"$work/app.err"
  PAINT13_REPORT_FIRST_FRAME=1 "$program" "$@" >"$work/app.out" 2>"$work/app.err" </dev/null &
  app_pid=$!
  first_frame_ms=
  for _ in $(seq 200); do
    first_frame_ms=$(sed -n 's/^[^:]*: first frame after \([0-9]*\) ms$/\1/p' "$work/app.err")
    [[ -n $first_frame_ms ]] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "measure_window: $title ended before its first frame" >&2; return 1; }
    sleep 0.1
  done
  [[ -n $first_frame_ms ]] || { echo "measure_window: no first frame from $title within 20 s" >&2; return 1; }
  # By its process: paint13's title soon tells the picture's status, and
  # xdotool's search by name does not match its em dash.
  window=$(timeout 10 xdotool search --sync --all --pid "$app_pid" --name "^$title" 2>/dev/null | head -n1)
  [[ -n $window ]] || window=$(timeout 10 xdotool search --sync --all --pid "$app_pid" --class "^$title\$" 2>/dev/null | head -n1)
  [[ -n $window ]] || { echo "measure_window: no window named $title" >&2; return 1; }
}

# stop_program: asks the window to close, as a user would, and waits for
# the program to end (ending it if it does not).
stop_program() {
  [[ -n ${app_pid:-} ]] || return 0
  if [[ -n ${window:-} ]] && python3 "$_window_root/tests/window_close_request.py" "$window" 2>/dev/null; then
    for _ in $(seq 50); do
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  if kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; fi
  wait "$app_pid" 2>/dev/null
  app_pid=
  window=
}

# --- Counters of the running program ---------------------------------------

cpu_ticks() {  # utime + stime of the process, in clock ticks
  # Field 2 (the name in parentheses) may hold spaces: count from after it.
  local stat
  stat=$(<"/proc/$app_pid/stat") || return 1
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))  # fields 14 and 15 of the whole line
}

cpu_ns() {  # CPU time of all the process's threads, in nanoseconds (the scheduler's own count)
  local total=0 ns task
  for task in /proc/"$app_pid"/task/*/schedstat; do
    read -r ns _ <"$task" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}

sleeps() {  # voluntary context switches of all the process's threads
  local total=0 n task
  for task in /proc/"$app_pid"/task/*/status; do
    n=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task" 2>/dev/null)
    total=$((total + ${n:-0}))
  done
  echo "$total"
}

# --- Figures ------------------------------------------------------------------

# measure_idle SECONDS: sets idle_cpu (% of one core) and idle_wakeups (per
# second) over SECONDS with the window left alone.
measure_idle() {
  local seconds=$1 ticks0 sleeps0 start_ns ticks1 sleeps1 end_ns
  sleep 1  # let start-up settle
  ticks0=$(cpu_ticks) || return 1
  sleeps0=$(sleeps)
  start_ns=$(date +%s%N)
  sleep "$seconds"
  ticks1=$(cpu_ticks) || return 1
  sleeps1=$(sleeps)
  end_ns=$(date +%s%N)
  idle_cpu=$(awk -v t=$((ticks1 - ticks0)) -v hz="$(getconf CLK_TCK)" -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.2f", 100 * (t / hz) / (ns / 1e9) }')
  idle_wakeups=$(awk -v n=$((sleeps1 - sleeps0)) -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.1f", n / (ns / 1e9) }')
}

# The click reports so far.
click_reports() { sed -n 's/^[^:]*: click shown after \([0-9]*\) ms$/\1/p' "$work/app.err"; }

# median VALUES...: the middle value (the lower of the two middle ones).
median() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# mean VALUES...: their mean, to 2 decimals. The reports are whole
# milliseconds, each the difference of two clock readings rounded down, so
# the mean of many is finer than any one of them.
mean() {
  printf '%s\n' "$@" | awk '{ s += $1; n++ } END { if (n) printf "%.2f", s / n }'
}

# The scale of the window measured (paint13 --scale), its frame at the
# window's corner.
window_scale=3

# Window position of canvas cell (cx, cy) at the scale: the middle of its
# square's first frame pixel, 4 cx + 1 (at scale 3, window pixel 12 cx + 4).
cell_x() { echo $((window_scale * (4 * $1 + 1) + window_scale / 2)); }

# measure_clicks_at_rest: sets clicks_at_rest (the list),
# click_at_rest_ms (the median) and click_at_rest_mean. The pointer rests
# 0.3 s before each press, so the press alone changes the screen.
measure_clicks_at_rest() {
  local before cell
  before=$(click_reports | wc -l)
  for cell in 2 5 8 11 14 3 6 9 12 15 4 7 10 13 16; do
    xdotool mousemove --window "$window" "$(cell_x "$cell")" "$(cell_x "$cell")"
    sleep 0.3
    xdotool click 1
    sleep 0.3
  done
  # shellcheck disable=SC2207
  local all=($(click_reports))
  clicks_at_rest=${all[*]:before}
  # shellcheck disable=SC2086
  click_at_rest_ms=$(median $clicks_at_rest)
  # shellcheck disable=SC2086
  click_at_rest_mean=$(mean $clicks_at_rest)
}

# measure_clicks_after_move: sets clicks_after_move and
# click_after_move_ms. Each press comes 5 ms after a move onto a new cell,
# while the move's own frame has just been shown.
measure_clicks_after_move() {
  local before cell
  before=$(click_reports | wc -l)
  for cell in 1 3 5 7 9 11 13; do
    xdotool mousemove --window "$window" "$(cell_x "$cell")" "$(cell_x 17)" sleep 0.005 click 1
    sleep 0.3
  done
  # shellcheck disable=SC2207
  local all=($(click_reports))
  clicks_after_move=${all[*]:before}
  # shellcheck disable=SC2086
  click_after_move_ms=$(median $clicks_after_move)
}

# measure_circling SECONDS: sets circling_cpu, the % of one core the
# program takes while the pointer circles over the canvas at 100 moves a
# second (one xdotool process makes all the moves), from the scheduler's
# count of its threads' CPU time.
measure_circling() {
  local seconds=$1 moves cpu0 start_ns cpu1 end_ns
  # A circle of 20 steps around the middle of the canvas, radius 30 frame pixels.
  moves=$(awk -v n=$((seconds * 100)) -v s="$window_scale" -v w="$window" 'BEGIN {
    for (i = 0; i < n; i++) {
      a = 2 * 3.14159265 * (i % 20) / 20
      printf "mousemove --window %s %d %d sleep 0.01 ", w, s * (41 + 30 * cos(a)), s * (41 + 30 * sin(a))
    }
  }')
  kill -0 "$app_pid" 2>/dev/null || return 1
  cpu0=$(cpu_ns)
  start_ns=$(date +%s%N)
  # shellcheck disable=SC2086
  xdotool $moves
  kill -0 "$app_pid" 2>/dev/null || return 1
  cpu1=$(cpu_ns)
  end_ns=$(date +%s%N)
  circling_cpu=$(awk -v c=$((cpu1 - cpu0)) -v ns=$((end_ns - start_ns)) \
    'BEGIN { printf "%.2f", 100 * c / ns }')
}

# measure_program PROGRAM TITLE IDLE_SECONDS: all of the above for one
# program; prints the lines described at the top.
measure_program() {
  local program=$1 title=$2 seconds=$3
  start_program "$program" "$title" || { stop_program; return 1; }
  measure_idle "$seconds" || { stop_program; return 1; }
  measure_clicks_at_rest
  measure_clicks_after_move
  stop_program
  echo "first frame: $first_frame_ms ms"
  echo "idle CPU: $idle_cpu% of one core"
  echo "idle wakeups: $idle_wakeups per second"
  echo "click at rest: ${clicks_at_rest:-none seen} ms (median ${click_at_rest_ms:-none})"
  echo "click after move: ${clicks_after_move:-none seen} ms (median ${click_after_move_ms:-none})"
}

# --- Run on its own -------------------------------------------------------------

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  program=${1:-$_window_root/build/paint13}
  idle_seconds=${2:-10}
  title=${3:-$(basename "$program")}
  [[ -x $program ]] || { echo "measure_window: no program at $program (build it first)" >&2; exit 1; }
  for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || { echo "measure_window: $tool is not installed" >&2; exit 1; }
  done
  # shellcheck source=../tests/support/virtual_display.sh
  . "$_window_root/tests/support/virtual_display.sh"
  start_virtual_display || { echo "measure_window: Xvfb did not start" >&2; exit 1; }
  measure_program "$program" "$title" "$idle_seconds" || {
    [[ -s $work/app.err ]] && cat "$work/app.err" >&2
    exit 1
  }
fi
