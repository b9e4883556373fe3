#!/usr/bin/env bash
# What the program's --help lists is what its manual page and its bash
# completion know: every option of --help (and every command of a script,
# for paint13-script) is an entry of the built manual page as man shows
# it, with its argument; the page lists no option --help lacks; and the
# completion offers every option, and after an option with an argument
# offers no options. Skipped (exit 77) where man or Debian's
# bash-completion is not installed.
#
#   option_texts_test.sh man PROGRAM MANUAL_PAGE[.gz]
#   option_texts_test.sh completion PROGRAM COMPLETION_FILE
set -u

usage="usage: option_texts_test.sh man|completion PROGRAM FILE"
kind=${1:?$usage}
program=${2:?$usage}
file=${3:?$usage}
name=$(basename "$program")
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --help </dev/null) || {
  echo "FAIL: $name --help failed" >&2
  exit 1
}
[[ -s $file ]] || { echo "FAIL: $file is missing" >&2; exit 1; }

# help_terms HEADING: the terms (the option or command with its argument)
# listed in the section of --help whose heading line begins with HEADING,
# one a line. An entry's line starts with two to six blanks, its text at
# the section's column, further lines of text further in; the column is
# where the text starts after a gap of two blanks or more.
help_terms() {
  awk -v heading="$1" '
    index($0, heading) == 1 { inside = 1; next }
    inside && !/^ / { inside = 0 }
    inside && match($0, /^ *[^ ]/) && RLENGTH >= 3 && RLENGTH <= 7 {
      lines[++n] = $0
      if (!column && match($0, /^ +[^ ]([^ ]| [^ ])*  +[^ ]/)) column = RLENGTH
    }
    END {
      for (i = 1; i <= n; ++i) {
        term = column ? substr(lines[i], 1, column - 1) : lines[i]
        sub(/^ +/, "", term)
        sub(/ +$/, "", term)
        print term
      }
    }' <<<"$help"
}

mapfile -t options < <(help_terms "Options:")
[[ ${#options[@]} -gt 0 ]] || fail "$name --help lists no options"

case $kind in
  man)
    if ! command -v man >/dev/null 2>&1; then
      echo "SKIP: man is not installed (Debian package man-db)"
      exit 77
    fi
    # As man shows the page, in ASCII and wide enough that no tag wraps.
    page=$(MANWIDTH=200 man -E ascii -l "$file" 2>/dev/null) || fail "man cannot show $file"

    # has_entry SECTION TERM: the section has an entry tagged TERM: a line
    # indented by seven blanks that begins with TERM, then ends or goes on
    # after a blank with the entry's text.
    has_entry() {
      awk -v section="$1" -v term="$2" '
        $0 == section { inside = 1; next }
        inside && /^[^ ]/ { inside = 0 }
        inside && index($0, "       " term) == 1 {
          after = substr($0, 8 + length(term), 1)
          if (after == "" || after == " ") found = 1
        }
        END { exit !found }' <<<"$page"
    }
    # check_section SECTION TERMS...: each term is an entry of the section.
    check_section() {
      local section=$1 term
      shift
      grep -qx -- "$section" <<<"$page" || fail "$name's manual page has no section $section"
      for term in "$@"; do
        has_entry "$section" "$term" ||
          fail "$name's manual page has no entry '$term' under $section (from --help)"
      done
    }
    check_section OPTIONS "${options[@]}"
    # ... and lists no option that --help does not: the tags of the page's
    # OPTIONS, each a line after .TP in its source, with its marks and
    # escapes taken out.
    while IFS= read -r tag; do
      printf '%s\n' "${options[@]}" | grep -qxF -- "$tag" ||
        fail "$name's manual page lists '$tag' under OPTIONS, --help does not"
    done < <(gzip -dcf "$file" | awk '
        /^\.SH/ { inside = ($0 ~ /^\.SH "?OPTIONS"?$/); next }
        inside && tp { tp = 0; print; next }
        inside && /^\.TP/ { tp = 1 }' |
      sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' -e 's/\\ / /g')
    mapfile -t commands < <(help_terms "Commands")
    if [[ ${#commands[@]} -gt 0 ]]; then
      check_section COMMANDS "${commands[@]}"
    fi
    checked="${#options[@]} options and ${#commands[@]} commands"
    ;;
  completion)
    main=/usr/share/bash-completion/bash_completion
    if [[ ! -r $main ]]; then
      echo "SKIP: $main is missing (Debian package bash-completion)"
      exit 77
    fi
    # shellcheck source=/dev/null
    source "$main"
    # shellcheck source=/dev/null
    source "$file"
    registered=$(complete -p "$name" 2>/dev/null) || {
      echo "FAIL: $file does not complete $name" >&2
      exit 1
    }
    function=$(sed -n 's/.* -F \([^ ]*\) .*/\1/p' <<<"$registered")
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work" || exit 1

    # offers LINE: the candidates for LINE, the cursor at its end, one a line.
    offers() {
      local line=$1
      COMP_LINE=$line
      COMP_POINT=${#line}
      read -r -a COMP_WORDS <<<"$line"
      [[ $line == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMPREPLY=()
      "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
      printf '%s\n' "${COMPREPLY[@]}"
    }
    dash=$(offers "$name -")
    for term in "${options[@]}"; do
      read -r -a words <<<"$term"
      # The names come first ("-h," "--help"), then the argument.
      names=()
      argument=""
      for word in "${words[@]}"; do
        if [[ -z $argument && $word == -* ]]; then
          names+=("${word%,}")
        else
          argument+=" $word"
        fi
      done
      for option in "${names[@]}"; do
        grep -qxF -- "$option" <<<"$dash" || fail "'$name -' does not offer $option (from --help)"
        if [[ -n $argument ]]; then
          after=$(offers "$name $option -")
          grep -qx -- '--.*' <<<"$after" &&
            fail "'$name $option -' offers options, not a value for$argument"
        fi
      done
    done
    checked="${#options[@]} options"
    ;;
  *)
    echo "$usage" >&2
    exit 2
    ;;
esac

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$kind of $name: the $checked of --help are all there"
