#!/usr/bin/env bash
# What `--help` of both programs tells: the usage line, what the program
# is, its options, the keys of the editor, of its prompts and of the
# window, where pictures go, and the exit statuses. Needs no display.
#
#   help_text_test.sh PAINT13 PAINT13_SCRIPT VERSION
set -u

paint13=${1:?usage: help_text_test.sh PAINT13 PAINT13_SCRIPT VERSION}
script=${2:?}
version=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME PROGRAM ARGS...: status in $status, output in $work/NAME.out, .err
run() {
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  status=$?
}

# expect NAME WHAT PATTERN: the help text NAME has a line matching the
# extended regular expression PATTERN.
expect() {
  grep -qE -- "$3" "$work/$1.out" || fail "$1 --help does not tell $2 (no line matching '$3')"
}

for program in "$paint13" "$script"; do
  name=$(basename "$program")
  run "$name" "$program" --help
  [[ $status -eq 0 ]] || fail "$name --help: exit status $status, expected 0"
  [[ -s $work/$name.err ]] && fail "$name --help wrote to stderr: $(head -c 300 "$work/$name.err")"
  run "$name-h" "$program" -h
  cmp -s "$work/$name.out" "$work/$name-h.out" || fail "$name -h differs from --help"
  run version "$program" --version
  [[ $status -eq 0 && $(cat "$work/version.out") == "$name $version" ]] ||
    fail "$name --version: status $status, printed '$(cat "$work/version.out")', expected '$name $version'"
  run bad "$program" --no-such-option
  [[ $status -eq 2 ]] || fail "$name --no-such-option: exit status $status, expected 2"
  grep -qF "Try '$name --help' for more information." "$work/bad.err" ||
    fail "$name --no-such-option does not point to --help: $(head -c 300 "$work/bad.err")"
done

window=$(basename "$paint13")
first=$(head -n 1 "$work/$window.out")
[[ $first == "Usage: paint13 [OPTION]... [FILE]" ]] || fail "paint13 --help begins '$first'"
while IFS='|' read -r what pattern; do
  expect "$window" "$what" "$pattern"
done <<'TABLE'
what the program is|pixel pictures with the mouse
the FILE argument|With FILE, it starts by loading that picture
any other picture is converted|other picture \(PNG, GIF, JPEG, WebP
the session folder|XDG_RUNTIME_DIR/paint13
--scale|^ +--scale N +
--fullscreen|^ +--fullscreen +
--aspect|^ +--aspect +
--record|^ +--record FILE +write the session into FILE
--help|^ +-h, --help +
--version|^ +--version +
E ends without saving|^ +E +end the editor without saving
Esc held ends|^ +Esc +held down: end the editor
S saves|^ +S +save
L loads|^ +L +load
N starts a new picture|^ +N +new picture
Tab switches the format|^ +Tab +switch the format between PIC and BMP
Enter in a prompt|^ +Enter +take what was typed
Backspace in a prompt|^ +Backspace +delete the last character
Esc typed in a prompt|Esc, Tab and E are typed, not obeyed
no key cancels a prompt|There is no key that cancels a prompt
Enter on an empty name|Enter on an empty name backs out of
what Load says then|Load reads nothing and says "Load file not found"
Enter on an empty size|Enter on an empty size means 0
Alt+Enter|^ +Alt\+Enter +switch between the window and full screen
Ctrl+F5 screenshot|^ +Ctrl\+F5 +screenshot
paste with Ctrl+V and Shift+Insert|^ +Ctrl\+V, Shift\+Insert +paste
where pictures go|read and written in the working folder
exit status 0|^ +0 +the editor ended
exit status 1|^ +1 +a new or loaded picture too big for memory
exit status 2|^ +2 +usage error
TABLE

runner=$(basename "$script")
first=$(head -n 1 "$work/$runner.out")
[[ $first == "Usage: paint13-script [OPTION]... SCRIPT" ]] || fail "paint13-script --help begins '$first'"
while IFS='|' read -r what pattern; do
  expect "$runner" "$what" "$pattern"
done <<'TABLE'
what the program is|editor without a window, driven by SCRIPT
- reads standard input|With SCRIPT -, read the script from standard input
--movie|^ +--movie OUT.gif +also write the session as an animated GIF
-- before SCRIPT|^ +-- +take what follows as SCRIPT
--help|^ +-h, --help +
--version|^ +--version +
move|^ +move X Y +
press|^ +press \[BUTTON\] +
release|^ +release \[BUTTON\] +
click|^ +click X Y +
key|^ +key NAME +
type|^ +type TEXT +
hold|^ +hold NAME +
letgo|^ +letgo NAME +
passes|^ +passes N +
settle|^ +settle +
polls|^ +polls N +
keyword|^ +keyword WORD +
scan|^ +scan 0xHH +
shot|^ +shot FILE +
dump|^ +dump FILE +
the pace of a recorded script|comment lines '# t=MS'
where files go|in the working folder
exit status 0|^ +0 +the editor ended
exit status 1|^ +1 +a new or loaded picture too big for memory
exit status 2|^ +2 +usage error
exit status 3|^ +3 +a command waited more than 10 s
TABLE

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "help texts: all checks passed"
