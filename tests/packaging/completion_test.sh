#!/usr/bin/env bash
# The bash completion of both programs (the files the build writes from
# their tables of options), run as bash-completion runs it: the words
# typed so far, and the candidates it offers. Skipped (exit 77)
# where Debian's bash-completion is not installed.
#
#   completion_test.sh COMPLETIONS_DIR
set -u

dir=${1:?usage: completion_test.sh COMPLETIONS_DIR}
main=/usr/share/bash-completion/bash_completion
if [[ ! -r $main ]]; then
  echo "SKIP: $main is missing (Debian package bash-completion)"
  exit 77
fi
# shellcheck source=/dev/null
source "$main"
# shellcheck source=/dev/null
source "$dir/paint13"
# shellcheck source=/dev/null
source "$dir/paint13-script"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch a.pic B.BMP c.bmp movie.gif notes.txt
mkdir pictures
failures=0

# check NAME FUNCTION EXPECTED LINE: completes LINE (the cursor at its end)
# with FUNCTION and compares the sorted candidates with EXPECTED.
check() {
  local name=$1 function=$2 expected=$3 line=$4
  COMP_LINE=$line
  COMP_POINT=${#line}
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  got=${got% }
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $name: '$line' offers '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

check "every option" _paint13 "--aspect --fullscreen --help --record --scale --version" "paint13 --"
check "short options too" _paint13 "--aspect --fullscreen --help --record --scale --version -h" "paint13 -"
check "one option" _paint13 "--fullscreen" "paint13 --fu"
check "scale values" _paint13 "1 10 11 12 13 14 15 16" "paint13 --scale 1"
check "scale values after =" _paint13 "2" "paint13 --scale=2"
check "pictures and folders" _paint13 "B.BMP a.pic c.bmp pictures" "paint13 "
check "pictures after options" _paint13 "a.pic" "paint13 --aspect a"
check "nothing after --version" _paint13 "" "paint13 --version "
check "nothing after -h" _paint13 "" "paint13 -h "
check "any file to record into" _paint13 "B.BMP a.pic c.bmp movie.gif notes.txt pictures" "paint13 --record "
check "any file to record into after =" _paint13 "movie.gif" "paint13 --record=m"
check "script options" _paint13_script "- -- --help --movie --version -h" "paint13-script -"
check "any file as the script" _paint13_script "B.BMP a.pic c.bmp movie.gif notes.txt pictures" "paint13-script "
check "a GIF for the movie" _paint13_script "movie.gif pictures" "paint13-script --movie "
check "a GIF for the movie after =" _paint13_script "movie.gif" "paint13-script --movie=m"
check "the script after the movie" _paint13_script "B.BMP a.pic c.bmp movie.gif notes.txt pictures" \
  "paint13-script --movie out.gif "

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "bash completion: all checks passed"
