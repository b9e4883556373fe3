# Sourced by the scripts that run paint13 in a real window: a scratch folder
# ($work), a virtual X server on a display number it picks itself, and the
# cleanup that ends paint13 ($app_pid, once started) before its X server;
# the skip when a tool is missing, and the failure that shows what paint13
# wrote to its standard error ($work/app.err). bash only.

work=$(mktemp -d)
# The sessions paint13 keeps for recovery go here, not into the home folder.
export XDG_STATE_HOME=$work/state
xvfb_pid=
app_pid=
cleanup() {
  # paint13 first, while its X server is still there to close its window on.
  if [[ -n $app_pid ]]; then
    kill "$app_pid" 2>/dev/null
    for _ in $(seq 50); do
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$app_pid" 2>/dev/null
  fi
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# skip_without NEEDS TOOL...: exits 77 (skipped), saying which tool is
# missing and NEEDS (what the test needs, in words), when one of the tools
# is not on PATH.
skip_without() {
  local needs=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    echo "SKIP: $tool is not installed; the test needs $needs"
    exit 77
  done
}

# fail MESSAGE: the test fails, saying why, with paint13's standard error
# when it wrote any. (A script that keeps more logs defines its own.)
fail() {
  echo "FAIL: $*" >&2
  if [[ -s $work/app.err ]]; then
    echo "--- paint13's stderr:" >&2
    cat "$work/app.err" >&2
  fi
  exit 1
}

# Starts Xvfb and exports DISPLAY for it; false when it does not come up
# (its log is in $work/xvfb.log). -noreset: the server stays up when its
# last client leaves, where it would reset and refuse the next window that
# opens meanwhile (a test's second window, on a loaded machine).
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [[ -s $work/display ]] || return 1
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# expect_clean_exit AFTER: paint13 ($app_pid) ends within 10 s, with
# status 0; otherwise the test fails, saying what it was AFTER.
expect_clean_exit() {
  local status
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "paint13 still runs 10 s after $1"
  wait "$app_pid"
  status=$?
  app_pid=
  [[ $status -eq 0 ]] || fail "paint13 ended with status $status after $1"
}

# Starts Xvfb, or fails the test with its log.
need_virtual_display() {
  start_virtual_display || {
    cat "$work/xvfb.log" >&2
    fail "Xvfb did not start"
  }
}

# In a sanitized build, what the system's libraries under SDL keep until the
# process ends is not paint13's leak: D-Bus, which SDL opens for the screen
# saver and input methods, and the libraries named (libX11.so, say).
suppress_system_leaks() {
  local lib
  {
    echo "leak:libdbus-1.so"
    for lib in "$@"; do echo "leak:$lib"; done
  } >"$work/lsan.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
}

# answer_close_question WINDOW stay|close: the question the window asks
# before it closes with the picture unsaved (a message box of its own, also
# named paint13) has appeared; it is answered with Esc (stay, the box's
# default) or a click on its right-hand button, "Close without saving".
answer_close_question() {
  local main=$1 answer=$2 box= id geometry width height
  for _ in $(seq 100); do
    # (xwininfo, as xdotool's search does not find the box by its name)
    for id in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "paint13":.*/\1/p'); do
      [[ $((id)) -ne $main ]] && box=$((id))
    done
    [[ -n $box ]] && break
    sleep 0.1
  done
  [[ -n $box ]] || fail "no question was asked before the window closed"
  geometry=$(xdotool getwindowgeometry --shell "$box")
  width=$(echo "$geometry" | sed -n 's/^WIDTH=//p')
  height=$(echo "$geometry" | sed -n 's/^HEIGHT=//p')
  if [[ $answer == stay ]]; then
    xdotool mousemove --window "$box" $((width / 2)) $((height / 4)) key --window "$box" Escape
  else
    # The button's right end: 30 pixels in from the box's right edge, 26 up from its bottom.
    xdotool mousemove --window "$box" $((width - 30)) $((height - 26)) click 1
  fi
  for _ in $(seq 50); do
    xdotool getwindowname "$box" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the question stayed after the answer ($answer)"
}

# The window tests that drive a window of scale 2 at the top left of its
# frame: `at X Y` gives the window's point in the middle of the frame's
# pixel (X, Y).
at() { echo $((2 * $1 + 1)) $((2 * $2 + 1)); }

# click WINDOW X Y: a left click on the frame's pixel (X, Y), then the
# pointer moved off the cells the tests look at.
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$1" $(at "$2" "$3") click 1
  # shellcheck disable=SC2046
  xdotool mousemove --window "$1" $(at 160 120)
}

# wait_for_screen WINDOW CHECK...: waits up to 10 s for the window's screen
# to pass tests/window_screenshot_check.py with CHECKs (its --expect
# options); fails with the check's last words, or at once when paint13
# (app_pid, when set) has ended. Needs $work and $here.
wait_for_screen() {
  local id=$1
  shift
  for _ in $(seq 100); do
    if xwd -id "$id" -silent >"$work/shot.xwd" 2>/dev/null &&
      python3 "$here/window_screenshot_check.py" "$work/shot.xwd" "$@" 2>"$work/check.err"; then
      return 0
    fi
    [[ -z ${app_pid:-} ]] || kill -0 "$app_pid" 2>/dev/null || fail "paint13 ended while waiting for $*"
    sleep 0.1
  done
  cat "$work/check.err" >&2
  fail "the screen did not show $*"
}

# wait_for_title WINDOW PATTERN: waits up to 10 s for the window's name to
# match PATTERN (a shell pattern).
wait_for_title() {
  for _ in $(seq 100); do
    # shellcheck disable=SC2053
    [[ $(xdotool getwindowname "$1" 2>/dev/null) == $2 ]] && return 0
    sleep 0.1
  done
  fail "the title is '$(xdotool getwindowname "$1")', not '$2'"
}
