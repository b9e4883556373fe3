#!/bin/sh
# Times this system's load of a 1024 x 1024 8-bit BMP against ImageMagick
# converting the same file to PPM ("convert in.bmp out.ppm", a whole
# process per run), and prints both and their ratio.
#
# Usage: bench/bmp_load_vs_imagemagick.sh [build folder] [runs]
# The build folder (default: build) must hold bench/paint13_bench, built
# without the sanitizers.
set -eu
build=${1:-build}
runs=${2:-10}
bench=$build/bench/paint13_bench
[ -x "$bench" ] || { echo "no benchmark binary at $bench" >&2; exit 1; }
magick=
for candidate in /usr/bin/magick /usr/bin/convert; do
  if [ -x "$candidate" ] && "$candidate" -version 2>/dev/null | grep -q ImageMagick; then
    magick=$candidate
    break
  fi
done
[ -n "$magick" ] || { echo "ImageMagick is not installed (apt-get install -y imagemagick)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The same picture for both: 256 colours, uncompressed, 8 bits a pixel.
"$magick" -seed 13 -size 1024x1024 plasma:fractal -colors 256 -type Palette -compress None \
  "BMP3:$work/in.bmp"
# Bits per pixel (offset 28) and compression (offset 30) must be 8 and 0.
fields=$(od -An -tu2 -j28 -N4 "$work/in.bmp" | tr -s ' ')
if [ "$fields" != " 8 0" ]; then
  echo "ImageMagick wrote no uncompressed 8-bit BMP (bits, compression:$fields)" >&2
  exit 1
fi

ours_ms=$(PAINT13_BENCH_BMP="$work/in.bmp" "$bench" --benchmark_filter='^BM_LoadBmpFile$' \
  --benchmark_format=json 2>/dev/null |
  sed -n 's/^ *"real_time": *\([0-9.e+-]*\),*$/\1/p' | head -n 1)
[ -n "$ours_ms" ] || { echo "the benchmark gave no time" >&2; exit 1; }

start=$(date +%s%N)
i=0
while [ "$i" -lt "$runs" ]; do
  "$magick" "$work/in.bmp" "$work/out.ppm"
  i=$((i + 1))
done
end=$(date +%s%N)

awk -v ours="$ours_ms" -v total_ns="$((end - start))" -v runs="$runs" 'BEGIN {
  magick = total_ns / runs / 1e6
  printf "LoadBmpFile, 1024 x 1024:        %8.3f ms\n", ours
  printf "convert in.bmp out.ppm (%d runs): %8.3f ms\n", runs, magick
  printf "ratio convert / LoadBmpFile:     %8.1f\n", magick / ours
}'
