#!/usr/bin/env bash
# The window program's command line, and its message when there is no
# display. Needs no display itself.
#
#   window_options_test.sh PAINT13 VERSION
set -u

paint13=${1:?usage: window_options_test.sh PAINT13 VERSION}
version=${2:?usage: window_options_test.sh PAINT13 VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME ARGS...: runs paint13 with no display at all; status in $status,
# output in $work/NAME.out and $work/NAME.err.
run() {
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$paint13" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" </dev/null
  status=$?
}

expect_status() {  # NAME WANT
  [[ $status -eq $2 ]] || fail "$1: exit status $status, expected $2 (stderr: $(head -c 300 "$work/$1.err"))"
}

expect_in() {  # NAME FILE TEXT
  grep -qF -- "$3" "$work/$1.$2" || fail "$1: std$2 lacks '$3': $(head -c 300 "$work/$1.$2")"
}

run version --version
expect_status version 0
[[ "$(cat "$work/version.out")" == "paint13 $version" ]] ||
  fail "version: printed '$(cat "$work/version.out")', expected 'paint13 $version'"

run help --help
expect_status help 0
for option in --scale --fullscreen --aspect --help --version; do expect_in help out "$option"; done
[[ -s $work/help.err ]] && fail "help: wrote to stderr: $(head -c 300 "$work/help.err")"

for bad in "--bogus" "--scale" "--scale 0" "--scale 17" "--scale two" "--scale=-1" "picture.pic"; do
  # shellcheck disable=SC2086  # the words of $bad are separate arguments
  run bad $bad
  expect_status bad 2
  expect_in bad err "Usage: paint13"
  [[ -s $work/bad.out ]] && fail "'$bad': wrote to stdout"
done

# Good options get as far as looking for a display.
for good in "" "--scale 2" "--scale=5" "--fullscreen" "--aspect" "--aspect --scale 1 --fullscreen"; do
  # shellcheck disable=SC2086
  run nodisplay $good
  expect_status nodisplay 1
  expect_in nodisplay err "paint13: no display available (DISPLAY is not set)"
  expect_in nodisplay err "xvfb-run"
done

# A display that is named but does not answer is no display either.
env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59999 timeout 20 "$paint13" \
  >"$work/deaddisplay.out" 2>"$work/deaddisplay.err" </dev/null
status=$?
expect_status deaddisplay 1
expect_in deaddisplay err "no display available"
expect_in deaddisplay err "DISPLAY=:59999"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "window options: all checks passed"
