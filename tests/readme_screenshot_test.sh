#!/usr/bin/env bash
# The README's screenshot cannot go stale: docs/screenshot.script, run by
# paint13-script in an empty folder with docs/screenshot.pic, must write
# exactly the committed docs/screenshot.png, the 4:3 copy of the screen
# (an indexed PNG of 1600 x 1200).
#
#   readme_screenshot_test.sh PAINT13_SCRIPT SOURCE_DIR [--update]
#
# With --update it writes docs/screenshot.png from the script instead.
set -u

runner=${1:?usage: readme_screenshot_test.sh PAINT13_SCRIPT SOURCE_DIR [--update]}
source_dir=${2:?usage: readme_screenshot_test.sh PAINT13_SCRIPT SOURCE_DIR [--update]}
update=${3:-}
docs=$source_dir/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$docs/screenshot.pic" "$work/"
if ! (cd "$work" && "$runner" "$docs/screenshot.script"); then
  echo "FAIL: paint13-script did not run docs/screenshot.script to its end" >&2
  exit 1
fi
if [[ ! -s $work/screenshot.png ]]; then
  echo "FAIL: docs/screenshot.script wrote no screenshot.png" >&2
  exit 1
fi
# The 4:3 copy: the signature, then IHDR's width and height (big-endian),
# bit depth 8 and colour type 3 (indexed).
read -r -a header < <(od -An -v -tu1 -N26 "$work/screenshot.png" | tr -s ' \n' '  ')
width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
if [[ "${header[*]:0:8}" != "137 80 78 71 13 10 26 10" || $width != 1600 || $height != 1200 ||
  ${header[24]} != 8 || ${header[25]} != 3 ]]; then
  echo "FAIL: docs/screenshot.script's picture is not the 1600 x 1200 indexed 4:3 copy" \
    "(${width} x ${height}, depth ${header[24]}, colour type ${header[25]})" >&2
  exit 1
fi
if [[ $update == --update ]]; then
  cp "$work/screenshot.png" "$docs/screenshot.png"
  echo "wrote $docs/screenshot.png"
  exit 0
fi
if ! cmp "$work/screenshot.png" "$docs/screenshot.png"; then
  echo "FAIL: docs/screenshot.png is not what docs/screenshot.script makes now;" \
    "if the change is meant, run: cmake --build build-test --target readme_screenshot" >&2
  exit 1
fi
echo "README screenshot: docs/screenshot.png is what docs/screenshot.script makes"
