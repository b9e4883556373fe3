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
build="build-fuzz"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

# The targets run side by side, as many at once as there are processors
# (PAINT13_FUZZ_JOBS sets it), each for SECONDS; each says its end in a
# file, read once all have ended.
jobs=${PAINT13_FUZZ_JOBS:-$(nproc)}
fuzz_one() {
  target=$1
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
    {
      echo "fuzz $target: FINDING after ${runs:-?} runs (see $log and $findings)"
      grep -m1 -E 'ERROR|SUMMARY|deadly|timeout' "$log" || true
    } >"$build/$target.end"
    return 1
  fi
  echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no finding" >"$build/$target.end"
}

targets="bmp_reader pic_reader png_reader gif_reader jpeg_reader webp_reader netpbm_reader \
  stb_reader any_picture script_parser session_log"
running=0
for target in $targets; do
  rm -f "$build/$target.end"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait
    running=0
  fi
done
wait

failed=0
for target in $targets; do
  if [ -f "$build/$target.end" ]; then
    cat "$build/$target.end"
    grep -q "no finding" "$build/$target.end" || failed=1
  else
    echo "fuzz $target: ended without a word (see $build/$target.log)"
    failed=1
  fi
done
exit "$failed"
