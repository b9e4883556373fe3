#!/usr/bin/env bash
# The window program's command line, and its message when there is no
# display. Needs no display itself.
#
#   window_options_test.sh PAINT13 VERSION
set -u

paint13=$(realpath "${1:?usage: window_options_test.sh PAINT13 VERSION}")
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

for bad in "--bogus" "--scale" "--scale 0" "--scale 17" "--scale two" "--scale=-1" "a.pic b.pic"; do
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

# A picture to open is checked before any window: one that does not
# exist, or whose name the editor cannot be typed, ends with status 2 and
# says why. Names are typed relative to the working folder inside it.
cd "$work" || exit 1
mkdir -p pictures/folder.pic
printf '1\r\n1\r\n0  \r\n' >pictures/good.pic
long=$(printf 'd%.0s' $(seq 100))
mkdir -p "pictures/$long/$long"
# 255 characters as typed (the ü is one character, two bytes in UTF-8).
at_limit="pictures/$long/$long/$(printf 'p%.0s' $(seq 39))ü.pic"
over_limit="pictures/$long/$long/$(printf 'p%.0s' $(seq 40))ü.pic"
for name in "€.bmp" $'new\nline.pic' 'back\slash.pic' .hidden.pic "$at_limit" "$over_limit"; do
  printf '1\r\n1\r\n0  \r\n' >"pictures/${name#pictures/}"
done
# refused NAME FILE TEXT: paint13 FILE fails with status 2, and stderr holds TEXT.
refused() {
  local name=$1 file=$2 text=$3
  run "$name" "$file"
  expect_status "$name" 2
  expect_in "$name" err "paint13: cannot open $file: "
  expect_in "$name" err "$text"
  [[ -s $work/$name.out ]] && fail "$name: wrote to stdout"
  grep -q "no display" "$work/$name.err" && fail "$name: looked for a display first"
}
refused missing pictures/missing.pic "No such file or directory"
refused empty '' "No such file or directory"
refused missing_folder nowhere/missing.bmp "No such file or directory"
refused euro pictures/€.bmp "'€' (U+20AC) is not a character of code page 437"
refused control $'pictures/new\nline.pic' "control character 0x0A"
refused backslash 'pictures/back\slash.pic' "backslash"
refused hidden pictures/.hidden.pic "begins with a dot"
refused folder pictures/folder.pic "folder"
mkfifo pictures/pipe.pic
refused pipe pictures/pipe.pic "not an ordinary file"
# Names that can be typed get as far as looking for a display. The picture's
# folder becomes the working folder, so that only its own name is typed: a
# path longer than a prompt holds opens too.
for good in pictures/good.pic "$work/pictures/good.pic" "$at_limit" "$over_limit" "-- pictures/good.pic"; do
  # shellcheck disable=SC2086
  run goodfile $good
  expect_status goodfile 1
  expect_in goodfile err "paint13: no display available"
done

# A picture the editor does not read itself is converted before any window
# into an 8-bit BMP in the session folder, $XDG_RUNTIME_DIR/paint13 (made
# private); one that is no picture, is damaged or is larger than a canvas
# is refused with status 2 and its reason, and nothing is written for it.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf 'P6\n2 1\n255\n\374\374\374\000\000\250' >pictures/two.ppm
printf 'these are words\n' >pictures/words.png
printf 'P5\n2 2\n255\n\001' >pictures/short.pgm
printf 'P5\n16384 1\n255\n' >pictures/wide.pgm
: >pictures/empty.pic
refused words pictures/words.png "it is no picture that paint13 reads"
refused short pictures/short.pgm "a damaged netpbm picture"
refused wide pictures/wide.pgm "the picture is 16384 x 1 pixels, and the largest the editor holds is 16383 wide"
refused empty pictures/empty.pic "the file is empty"
printf '16384\r\n1\r\n5  \r\n' >pictures/wide.pic
refused wide_pic pictures/wide.pic "the picture is 16384 x 1 pixels"
[[ -z $(ls -A "$XDG_RUNTIME_DIR/paint13" 2>/dev/null) ]] ||
  fail "refused pictures left files in the session folder: $(ls -A "$XDG_RUNTIME_DIR/paint13")"
run converted pictures/two.ppm
expect_status converted 1
expect_in converted err "paint13: no display available"
copy=$XDG_RUNTIME_DIR/paint13/two.bmp
if [[ -f $copy ]]; then
  [[ $(stat -c %a "$XDG_RUNTIME_DIR/paint13") == 700 ]] || fail "the session folder is not mode 700"
  [[ $(wc -c <"$copy") -eq 1082 ]] || fail "the copy of two.ppm is $(wc -c <"$copy") bytes, not 1082"
  # White and blue are the screen's colours 15 and 1, then two bytes of padding.
  [[ $(tail -c 4 "$copy" | od -An -tu1 | tr -s ' ') == " 15 1 0 0" ]] ||
    fail "the copy of two.ppm holds other cells: $(tail -c 4 "$copy" | od -An -tu1)"
else
  fail "two.ppm was not copied into $copy"
fi
unset XDG_RUNTIME_DIR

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
