#!/usr/bin/env bash
# paint13-convert beside ImageMagick's convert remapping to the same
# palette, in one run, whole processes timed by the wall clock: a 4096 x
# 4096 PNG (8-bit RGB, ImageMagick's plasma) to PIC and to BMP against
# `convert IN +dither -remap SCREEN.bmp -type Palette BMP3:OUT` (held to at
# most 0.5), and 1,000 PNGs of 64 x 64 in one paint13-convert -d against a
# shell loop of that convert, one process a picture (held to at most 0.2).
# SCREEN.bmp holds the screen's 256 colours as the editor reads them (each
# 6-bit level times 4), the palette paint13 maps onto; ImageMagick's
# nearest colour is its own. Every output is written to the disk (and
# paint13-convert flushes each). Times are medians of RUNS runs (default
# 3; CONVERT_RUNS), the two programs taken in turn.
#
#   bench/convert_vs_imagemagick.sh [BUILD_DIR]
#
# BUILD_DIR holds paint13-convert (default build-bench). Needs
# ImageMagick. Prints a Markdown table; exits 1 when a target does not
# hold.
#
# Sourced by a script that keeps a table of figures (one `row WHAT VALUE
# UNIT PEER_NAME PEER_VALUE TARGET` per figure, as bench/side_by_side.sh
# does, with `work`, a scratch folder, and `build`), it only defines the
# figure_convert_* functions.
set -u

convert_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
convert_runs=${CONVERT_RUNS:-3}
convert_measured=

# The milliseconds that the command takes, a whole process or loop.
wall_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || return 1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

magick_remap_loop() {
  local dir=$1 out=$2 f
  for f in "$dir"/*.png; do
    convert "$f" +dither -remap "$work/convert/screen.bmp" -type Palette "BMP3:$out/$(basename "$f" .png).bmp" ||
      return 1
  done
}

need_convert() {
  [[ -n $convert_measured ]] && return 0
  local dir=$work/convert ours=$build/paint13-convert i
  [[ -x $ours ]] || { echo "convert: no paint13-convert in $build" >&2; return 1; }
  convert -version 2>/dev/null | grep -q ImageMagick || { echo "convert: ImageMagick is not installed" >&2; return 1; }
  mkdir -p "$dir/tiles" "$dir/ours" "$dir/magick" || return 1
  # The screen's palette: a PIC of the 256 colour indices, as a BMP.
  {
    printf '256\r\n1\r\n'
    for ((i = 0; i < 256; ++i)); do printf '%d  ' "$i"; done
    printf '\r\n'
  } >"$dir/screen.pic"
  "$ours" "$dir/screen.pic" -o "$dir/screen.bmp" || return 1
  convert -seed 13 -size 4096x4096 plasma:fractal -depth 8 "PNG24:$dir/big.png" || return 1
  convert -seed 7 -size 640x6400 plasma:fractal -depth 8 "PNG24:$dir/tiles.png" || return 1
  convert "$dir/tiles.png" -crop 64x64 +repage "PNG24:$dir/tiles/t-%04d.png" || return 1
  [[ $(find "$dir/tiles" -name '*.png' | wc -l) -eq 1000 ]] || { echo "convert: not 1,000 tiles" >&2; return 1; }
  local -a pic=() bmp=() magick=() batch=() magick_batch=()
  for ((i = 0; i < convert_runs; ++i)); do
    pic+=("$(wall_ms "$ours" "$dir/big.png" -o "$dir/ours/big.pic")") || return 1
    bmp+=("$(wall_ms "$ours" "$dir/big.png" -o "$dir/ours/big.bmp")") || return 1
    magick+=("$(wall_ms convert "$dir/big.png" +dither -remap "$dir/screen.bmp" -type Palette \
      "BMP3:$dir/magick/big.bmp")") || return 1
    batch+=("$(wall_ms "$ours" -q "$dir"/tiles/*.png -d "$dir/ours" --to bmp)") || return 1
    magick_batch+=("$(wall_ms magick_remap_loop "$dir/tiles" "$dir/magick")") || return 1
  done
  convert_pic_ms=$(median "${pic[@]}")
  convert_bmp_ms=$(median "${bmp[@]}")
  convert_magick_ms=$(median "${magick[@]}")
  convert_batch_ms=$(median "${batch[@]}")
  convert_magick_batch_ms=$(median "${magick_batch[@]}")
  convert_measured=yes
}

figure_convert_big_pic() {
  need_convert || return 1
  row "4096 × 4096 PNG to PIC, whole process" "$convert_pic_ms" ms \
    "convert -remap to BMP" "$convert_magick_ms" "ratio<=0.5"
}

figure_convert_big_bmp() {
  need_convert || return 1
  row "4096 × 4096 PNG to BMP, whole process" "$convert_bmp_ms" ms \
    "convert -remap to BMP" "$convert_magick_ms" "ratio<=0.5"
}

figure_convert_batch() {
  need_convert || return 1
  row "1,000 PNGs of 64 × 64 to BMP, one run" "$convert_batch_ms" ms \
    "a shell loop of convert -remap" "$convert_magick_batch_ms" "ratio<=0.2"
}

# Run on its own: the figures in a table of their own.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  build=${1:-$convert_root/build-bench}
  [[ $build = /* ]] || build=$PWD/$build
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # shellcheck source=figure_table.sh
  . "$convert_root/bench/figure_table.sh"
  figure_convert_big_pic || exit 1
  figure_convert_big_bmp || exit 1
  figure_convert_batch || exit 1
  print_figures
  exit "$failed"
fi
