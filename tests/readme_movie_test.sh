#!/usr/bin/env bash
# The README's movie cannot go stale: docs/session.script, run by
# paint13-script --movie in an empty folder, must run to its end, save the
# house.pic it paints, and write exactly the committed docs/session.gif.
#
#   readme_movie_test.sh PAINT13_SCRIPT SOURCE_DIR [--update]
#
# With --update it writes docs/session.gif from the script instead.
set -u

usage="usage: readme_movie_test.sh PAINT13_SCRIPT SOURCE_DIR [--update]"
runner=${1:?$usage}
source_dir=${2:?$usage}
update=${3:-}
docs=$source_dir/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! (cd "$work" && "$runner" --movie session.gif "$docs/session.script"); then
  echo "FAIL: paint13-script --movie did not run docs/session.script to its end" >&2
  exit 1
fi
if [[ ! -s $work/house.pic ]]; then
  echo "FAIL: docs/session.script did not save house.pic" >&2
  exit 1
fi
# A GIF of 320 x 200: the signature, then the screen's width and height
# (little-endian).
read -r -a header < <(od -An -v -tu1 -N10 "$work/session.gif" | tr -s ' \n' '  ')
signature=$(head -c 6 "$work/session.gif")
width=$((header[6] | (header[7] << 8)))
height=$((header[8] | (header[9] << 8)))
if [[ $signature != GIF89a || $width != 320 || $height != 200 ]]; then
  echo "FAIL: the movie is not a GIF of 320 x 200 ('$signature', $width x $height)" >&2
  exit 1
fi
if [[ $update == --update ]]; then
  cp "$work/session.gif" "$docs/session.gif"
  echo "wrote $docs/session.gif"
  exit 0
fi
if ! cmp "$work/session.gif" "$docs/session.gif"; then
  echo "FAIL: docs/session.gif is not what docs/session.script makes now;" \
    "if the change is meant, run: cmake --build build-test --target readme_movie" >&2
  exit 1
fi
echo "README movie: docs/session.gif is what docs/session.script makes"
