#!/usr/bin/env bash
# Loads an 8-bit BMP of 1024 x 1024 and of 4096 x 4096 pixels in this
# system, a whole process each (paint13-script with a script that selects
# BMP, loads the file and ends), against netpbm's bmptoppm converting the
# same file (output to /dev/null), the runs of the two interleaved. Prints
# the medians and, as ratios, the two targets:
#   - 4096 x 4096: paint13-script / bmptoppm, at most 0.7 (the median of
#     the ratios of runs made one right after the other, which a machine
#     whose load changes during the run moves least);
#   - 1024 x 1024 to 4096 x 4096 (16 times the pixels): paint13-script's
#     cost grows at most 20 times.
# Exits with status 1 when a target is missed.
#
# Usage: bench/bmp_load_vs_netpbm.sh [build folder] [runs]
# The build folder (default: build) must hold paint13-script, built without
# the sanitizers; netpbm must be installed (apt-get install -y netpbm).
set -euo pipefail
build=${1:-build}
runs=${2:-21}
script_exe=$build/paint13-script
[ -x "$script_exe" ] || { echo "no paint13-script in $build" >&2; exit 1; }
for tool in bmptoppm pgmnoise ppmtobmp; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install -y netpbm)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# Microseconds of the wall clock, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for side in 1024 4096; do
  bmp=$work/noise$side.bmp
  # 256 grey levels of noise: an uncompressed 8-bit BMP with 256 colours.
  pgmnoise "$side" "$side" 2>/dev/null | ppmtobmp -bpp=8 >"$bmp" 2>/dev/null
  fields=$(od -An -tu2 -j28 -N4 "$bmp" | tr -s ' ')
  [ "$fields" = " 8 0" ] || { echo "ppmtobmp wrote no uncompressed 8-bit BMP" >&2; exit 1; }
  printf 'key Tab\nkey L\ntype %s\nkey Enter\nkey E\n' "$bmp" >"$work/load$side.script"
  # Once with a dump of the screen, to see that the picture was loaded: the
  # preview (x 202 to 241) then holds the noise, not the start's colour 15.
  printf 'key Tab\nkey L\ntype %s\nkey Enter\ndump %s\nkey E\n' "$bmp" "$work/shown$side.bin" \
    >"$work/check$side.script"
  "$script_exe" "$work/check$side.script" >/dev/null
  preview=$(od -An -tu1 -v -j202 -N40 "$work/shown$side.bin" | tr -s ' \n' '\n' | sort -u | wc -l)
  [ "$preview" -gt 3 ] || { echo "the $side x $side picture was not loaded" >&2; exit 1; }

  : >"$work/ours$side"
  : >"$work/netpbm$side"
  for _ in $(seq "$runs"); do
    start=$(now_us)
    "$script_exe" "$work/load$side.script" >/dev/null
    end=$(now_us)
    echo $((end - start)) >>"$work/ours$side"
    start=$(now_us)
    bmptoppm "$bmp" >/dev/null 2>&1
    end=$(now_us)
    echo $((end - start)) >>"$work/netpbm$side"
  done
done
paste "$work/ours4096" "$work/netpbm4096" | awk '{ print $1 / $2 }' >"$work/ratios4096"

ours1=$(median <"$work/ours1024")
ours4=$(median <"$work/ours4096")
netpbm1=$(median <"$work/netpbm1024")
netpbm4=$(median <"$work/netpbm4096")
ratio4=$(median <"$work/ratios4096")
awk -v o1="$ours1" -v o4="$ours4" -v n1="$netpbm1" -v n4="$netpbm4" -v ratio="$ratio4" \
  -v runs="$runs" 'BEGIN {
  printf "medians of %d runs, whole process      paint13-script   bmptoppm\n", runs
  printf "  1024 x 1024                          %9.2f ms   %7.2f ms\n", o1 / 1000, n1 / 1000
  printf "  4096 x 4096                          %9.2f ms   %7.2f ms\n", o4 / 1000, n4 / 1000
  growth = o4 / o1
  printf "4096 x 4096, paint13-script / bmptoppm: %6.2f   (target at most 0.7)\n", ratio
  printf "growth 1024^2 -> 4096^2, paint13-script: %5.1f x (target at most 20; bmptoppm %.1f x)\n",
         growth, n4 / n1
  exit !(ratio <= 0.7 && growth <= 20)
}'
