#!/usr/bin/env bash
# The commands the README shows work as shown on a fresh clone after its
# two first commands, tools/run.sh and tools/test.sh, which must stay its
# first: run.sh builds build-release/, test.sh build-test/. The test stands
# in for that clone with a folder of links to the source's files, where
# build-release/ and build-test/ are the build under test.
#
# Every block of commands in the README is fenced and marked by the line
# before it (blank lines between are allowed):
#
#   <!-- commands: run -->    each line is run in that folder, and must
#                             succeed (cheap commands, that write only
#                             into the working folder)
#   <!-- commands: check -->  not run (they build, install, serve or start
#                             the editor): each program named must be
#                             there, a path named must be executable, and
#                             each file or folder named must exist
#
# No command may start with sudo (as root there may be none, and the two
# commands need none there), a block may not be indented instead of fenced,
# and a Node.js script of a folder with its own package.json needs
# `npm ci --prefix FOLDER` before it in its block. A line whose program is
# not installed is left out with a note, and the test is then skipped
# (exit 77) unless something failed.
#
# The paths of inline code and the README's links are checked too: those
# into the source must exist, those into build-release/ and build-test/
# must exist in the build, and none may be in build/, which neither
# command makes. A folder listed as MADE_BY_TESTS (the web page's build)
# counts as there, as the tests of tools/test.sh make it.
#
#   readme_commands_test.sh SOURCE_DIR BUILD_DIR [MADE_BY_TESTS...]
set -u

usage="usage: readme_commands_test.sh SOURCE_DIR BUILD_DIR [MADE_BY_TESTS...]"
src=$(cd "${1:?$usage}" && pwd)
build=$(cd "${2:?$usage}" && pwd)
shift 2
made_by_tests=("$@")
readme=$src/README.md
failures=0
notes=0
checked=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
note() {
  echo "NOTE: $*"
  notes=$((notes + 1))
}

# The clone after the two commands: the source's files, and the build as
# the two folders they make.
clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
for entry in "$src"/* "$src"/.[!.]*; do
  [[ -e $entry ]] || continue
  name=$(basename "$entry")
  case $name in build | build-* | .git) continue ;; esac
  ln -s "$entry" "$clone/$name"
done
ln -s "$build" "$clone/build-release"
ln -s "$build" "$clone/build-test"

# The two commands build where the clone says they do.
presets=$src/CMakePresets.json
for pair in "tools/run.sh release build-release" "tools/test.sh asan build-test"; do
  read -r script preset folder <<<"$pair"
  grep -q -- "--preset $preset" "$src/$script" || fail "$script does not build the $preset preset"
  grep -A3 "\"name\": \"$preset\"" "$presets" | grep -qF "\"binaryDir\": \"\${sourceDir}/$folder\"" ||
    fail "the $preset preset does not build into $folder/"
done

# The README's blocks: "BLOCK LINE MARK" then each command as "CMD TEXT",
# then "END"; and outside the blocks the inline code and links as
# "CODE LINE TEXT".
parse() {
  awk '
    function code_spans(text, n,   rest, span) {
      rest = text
      while (match(rest, /`[^`]+`/)) {
        span = substr(rest, RSTART + 1, RLENGTH - 2)
        print "CODE " n " " span
        rest = substr(rest, RSTART + RLENGTH)
      }
      rest = text
      while (match(rest, /\]\([^)# ]+[)#]/)) {
        print "LINK " n " " substr(rest, RSTART + 2, RLENGTH - 3)
        rest = substr(rest, RSTART + RLENGTH)
      }
    }
    /^ *<!-- commands: [a-z]+ -->$/ {
      mark = $0
      sub(/^ *<!-- commands: /, "", mark)
      sub(/ -->$/, "", mark)
      mark_line = NR
      next
    }
    /^ *```/ {
      if (!inside) {
        inside = 1
        print "BLOCK " NR " " (mark == "" ? "none" : mark)
        mark = ""
      } else {
        inside = 0
        print "END"
      }
      next
    }
    inside {
      line = $0
      sub(/^ +/, "", line)
      if (line != "" && line !~ /^#/) print "CMD " line
      next
    }
    /[^ ]/ && mark != "" && NR > mark_line { print "STRAY " mark_line; mark = "" }
    /^    / && blank { print "INDENTED " NR }
    { blank = ($0 ~ /^ *$/) }
    { code_spans($0, NR) }
  ' "$readme"
}

# made_by_tests PATH: PATH (in the clone) lies in a folder the tests make.
made_by_tests() {
  local real dir
  real=$(readlink -m "$clone/$1")
  for dir in "${made_by_tests[@]}"; do
    [[ $real == "$(readlink -m "$dir")" || $real == "$(readlink -m "$dir")"/* ]] && return 0
  done
  return 1
}

# exists PATH: PATH (a glob) names a file or folder of the clone.
exists() {
  local matches
  matches=$(cd "$clone" && compgen -G "$1")
  [[ -n $matches ]]
}

# segments LINE: the simple commands of LINE, one a line: split at &&, ||,
# |, ; and around $( ).
segments() {
  sed -e 's/\$(/\n/g' -e 's/)/\n/g' -e 's/&&/\n/g' -e 's/||/\n/g' -e 's/[|;]/\n/g' <<<"$1"
}

# words TEXT: TEXT's words as the shell splits them, quotes taken off.
words() {
  xargs -n1 printf '%s\n' <<<"$1" 2>/dev/null
}

# program_there PROGRAM: the program a command runs is there (a path into
# the clone that can be run, or a program on the PATH).
program_there() {
  if [[ $1 == */* ]]; then
    [[ -x $clone/$1 ]]
  else
    command -v "$1" >/dev/null 2>&1
  fi
}

# check_command LINE: every program the line runs is there, every path it
# names exists; a missing program that is not a path is a note.
check_command() {
  local line=$1 segment word program status=0
  while IFS= read -r segment; do
    program=""
    while IFS= read -r word; do
      [[ -z $word ]] && continue
      if [[ -z $program ]]; then
        [[ $word =~ ^[A-Za-z_][A-Za-z_0-9]*= ]] && continue # an assignment
        program=$word
        if ! program_there "$program"; then
          if [[ $program == */* ]]; then
            fail "README line '$line': $program cannot be run after the two commands"
            status=1
          else
            note "README line '$line' is not checked: $program is not installed"
            return 2
          fi
        fi
        continue
      fi
      # A path: a word with a slash, or a build folder's name, that is no
      # option, URL or variable.
      [[ ($word == */* || $word =~ ^build(-[a-z]+)?$) && $word != -* && $word != *'$'* &&
        $word != *://* ]] || continue
      word=${word#./}
      if ! exists "$word" && ! made_by_tests "$word"; then
        fail "README line '$line': $word does not exist after the two commands"
        status=1
      fi
    done < <(words "$segment")
  done < <(segments "$line")
  return $status
}

# check_path WHERE TEXT: a path of inline code or a link.
check_path() {
  local where=$1 path=${2#./}
  path=${path%%[,.:;]}
  case $path in
    build/*)
      fail "$where: $path is in build/, which the two commands do not make (build-release/, build-test/)"
      ;;
    build-release/* | build-test/*)
      exists "$path" || made_by_tests "$path" || fail "$where: $path is not in the build"
      ;;
    build-*/*)
      # Other builds (the package's, the web page's) are made by the
      # commands the README names with them.
      ;;
    *)
      # A path into the source: its first part is one of the source's files.
      local first=${path%%/*}
      [[ -n $first && -e $src/$first && $path != "$first" || $path == *.md ]] || return 0
      exists "$path" || fail "$where: $path does not exist in the source"
      ;;
  esac
}

blocks=0
first_commands=()
mark=""
block_line=0
while read -r kind rest; do
  case $kind in
    BLOCK)
      read -r block_line mark <<<"$rest"
      blocks=$((blocks + 1))
      block_lines=()
      [[ $mark == run || $mark == check ]] ||
        fail "README line $block_line: a block of commands with no mark (<!-- commands: run|check -->)"
      ;;
    CMD)
      line=$rest
      [[ $blocks -le 2 ]] && first_commands+=("$line")
      block_lines+=("$line")
      # As root there may be no sudo; the two commands need none there.
      [[ $line == sudo\ * || $line == *'&& sudo '* || $line == *'| sudo '* ]] &&
        fail "README line '$line' needs sudo: show root's command, and sudo in words"
      # A Node.js script of a folder with its own packages needs them
      # installed first, in the same block.
      if [[ $line =~ ^(.*[^A-Za-z_])?node\ ([^ ]+) ]]; then
        dir=$(dirname "${BASH_REMATCH[2]}")
        while [[ $dir != . && ! -f $src/$dir/package.json ]]; do dir=$(dirname "$dir"); done
        if [[ -f $src/$dir/package.json && $dir != . ]] &&
          ! printf '%s\n' "${block_lines[@]}" | grep -qE -- "npm ci( .*)? --prefix $dir( |$)|cd $dir && npm ci"; then
          fail "README line '$line' needs 'npm ci --prefix $dir' before it in its block"
        fi
      fi
      if [[ $mark == run ]]; then
        if check_command "$line"; then
          if ! (cd "$clone" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 bash -c "$line") \
            </dev/null >"$clone/.out" 2>&1; then
            fail "README line '$line' fails when run: $(tail -n 5 "$clone/.out")"
          fi
          checked=$((checked + 1))
        fi
      elif [[ $mark == check ]]; then
        check_command "$line" && checked=$((checked + 1))
      fi
      ;;
    END) mark="" ;;
    STRAY) fail "README line $rest: a mark of commands with no block after it" ;;
    INDENTED) fail "README line $rest: an indented block; commands go in marked, fenced blocks" ;;
    CODE | LINK)
      read -r at text <<<"$rest"
      while IFS= read -r word; do
        [[ $word == */* && $word != *://* && $word != -* ]] || continue
        check_path "README line $at" "$word"
        checked=$((checked + 1))
      done < <(if [[ $kind == LINK ]]; then echo "./$text"; else words "$text"; fi)
      ;;
  esac
done < <(parse)

# The two commands come first, in blocks of their own.
[[ ${first_commands[0]:-} == tools/run.sh && ${first_commands[1]:-} == tools/test.sh &&
  ${#first_commands[@]} -eq 2 ]] ||
  fail "the README's first commands are '${first_commands[*]}', not tools/run.sh, then tools/test.sh"

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
if [[ $notes -gt 0 ]]; then
  echo "SKIP: $notes README line(s) need a program that is not installed (see above);" \
    "tools/install-deps.sh --test installs them"
  exit 77
fi
echo "README commands: $checked commands and paths checked in $blocks blocks"
