#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#
#   tools/fuzz.sh [SECONDS]     (default 60 seconds a target)
#
# Each target starts from its committed seed corpus (fuzz/corpus/TARGET) and
# the inputs that once made it fail (fuzz/regressions/TARGET). A new
# finding is left in build-fuzz/findings/TARGET and fails the run; commit it
# to fuzz/regressions/TARGET once it is fixed, and the ordinary tests replay
# it from then on.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

failed=0
for target in bmp_reader pic_reader png_reader gif_reader jpeg_reader webp_reader netpbm_reader \
  stb_reader any_picture script_parser; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  log="$build/$target.log"
  status=0
  seeds="fuzz/corpus/$target"
  [ -d "fuzz/regressions/$target" ] && seeds="$seeds fuzz/regressions/$target"
  # shellcheck disable=SC2086
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" $seeds >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "fuzz $target: FINDING after ${runs:-?} runs (see $log and $findings)"
    grep -m1 -E 'ERROR|SUMMARY|deadly|timeout' "$log" || true
  else
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no finding"
  fi
done
exit "$failed"
