#!/usr/bin/env bash
# The headless runner's peak memory (resident set, /usr/bin/time -v) for a
# script of 1,000 commands and one of 1,000,000 (pointer moves, then E),
# each a whole process:
#
#   bench/script_memory.sh [BUILD_DIR]
#
# BUILD_DIR holds paint13-script (default build-bench). Prints one line a
# script, "COMMANDS commands: KIB KiB".
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
[[ $build = /* ]] || build=$PWD/$build
runner=$build/paint13-script
[[ -x $runner ]] || {
  echo "script_memory: no $runner" >&2
  exit 1
}
[[ -x /usr/bin/time ]] || {
  echo "script_memory: /usr/bin/time is missing (Debian package time)" >&2
  exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for commands in 1000 1000000; do
  awk -v n="$commands" 'BEGIN { for (i = 0; i < n; ++i) printf "move %d %d\n", i % 320, int(i / 320) % 200; print "key E" }' >"$work/script"
  (cd "$work" && /usr/bin/time -v "$runner" script) 2>"$work/time" >/dev/null ||
    {
      echo "script_memory: the runner failed on $commands commands" >&2
      cat "$work/time" >&2
      exit 1
    }
  kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  echo "$commands commands: $kib KiB"
done
