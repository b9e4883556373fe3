#!/usr/bin/env bash
# Lets Debian's own checker judge one of the files paint13 installs; skipped
# (exit 77) where the checker is not installed.
#
#   validate_test.sh desktop FILE.desktop     desktop-file-validate
#   validate_test.sh metainfo FILE.xml        appstreamcli validate
#   validate_test.sh man FILE.1[.gz]          man --warnings, which must say nothing
set -u

kind=${1:?usage: validate_test.sh desktop|metainfo|man FILE}
file=${2:?usage: validate_test.sh desktop|metainfo|man FILE}

need() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (Debian package $2)"
    exit 77
  fi
}

[[ -s $file ]] || { echo "FAIL: $file is missing" >&2; exit 1; }
case $kind in
  desktop)
    need desktop-file-validate desktop-file-utils
    # It passes a file with hints; any line it prints is taken as a fault.
    out=$(desktop-file-validate "$file" 2>&1)
    status=$?
    ;;
  metainfo)
    need appstreamcli appstream
    # Warnings fail the validation as well as errors.
    out=$(appstreamcli validate --no-net "$file" 2>&1)
    status=$?
    ;;
  man)
    need man man-db
    # The page rendered as man shows it, groff's warnings on stderr.
    out=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 0 && -n $out ]] && status=1
    ;;
  *)
    echo "usage: validate_test.sh desktop|metainfo|man FILE" >&2
    exit 2
    ;;
esac
if [[ $kind == desktop && -n $out ]]; then status=1; fi
if [[ $status -ne 0 ]]; then
  echo "FAIL: $kind check of $file (status $status):" >&2
  echo "$out" >&2
  exit 1
fi
echo "$kind: $file passes"
