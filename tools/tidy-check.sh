#!/bin/sh
# Runs clang-tidy with the committed .clang-tidy over the project's own
# sources that a build compiles, as its compile_commands.json has them; fails
# on any finding. Usage: tools/tidy-check.sh BUILD_DIR (the clang preset runs
# it as the clang_tidy test). PAINT13_TIDY_JOBS sets how many run at once
# (all the processors by default).
#
# Checked: platform/, GMODE_13/, picture_files/, editor/, frontends/,
# packaging/, bench/ and fuzz/, with the headers they include. Not checked:
# - tests/: GoogleTest's macros make each test file take the analyser
#   30 to 140 s, nine tenths of the whole run (on two processors more than
#   a quarter of an hour), for findings that are the macros' own;
# - the web page's sources that need Emscripten's headers: they are not in
#   the database of a host build (its key mapping, its PNGs and its
#   pictures, which the tests compile, are checked).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: tools/tidy-check.sh BUILD_DIR}" && pwd)
database=$build/compile_commands.json

tidy=
for candidate in clang-tidy clang-tidy-14; do
  if command -v "$candidate" >/dev/null; then
    tidy=$candidate
    break
  fi
done
[ -n "$tidy" ] || { echo "SKIP: clang-tidy is not installed"; exit 77; }
[ -f "$database" ] || {
  echo "FAIL: no $database (configure with CMAKE_EXPORT_COMPILE_COMMANDS=ON)"
  exit 1
}

folders='platform|GMODE_13|picture_files|editor|frontends|packaging|bench|fuzz'
files=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$database" |
  grep -E "^$root/($folders)/" | sort -u)
[ -n "$files" ] || { echo "FAIL: no project sources in $database"; exit 1; }
count=$(echo "$files" | wc -l)
jobs=${PAINT13_TIDY_JOBS:-$(nproc)}

# One clang-tidy a file; each prints its findings in one piece, and only
# when it has some (without the compiler's count of the warnings it hid).
start=$(date +%s)
status=0
echo "$files" | xargs -P "$jobs" -n 1 sh -c '
  if ! out=$("$0" -p "$1" --quiet "$2" 2>&1); then
    printf "%s\n\n" "$out" | sed "/^[0-9]* warnings\{0,1\} generated\.$/d"
    exit 1
  fi' "$tidy" "$build" || status=$?
elapsed=$(($(date +%s) - start))

if [ "$status" -ne 0 ]; then
  echo "FAIL: clang-tidy has findings in the files above ($count files checked, ${elapsed} s)"
  exit 1
fi
echo "clang-tidy: $count files clean ($jobs at once, ${elapsed} s)"
