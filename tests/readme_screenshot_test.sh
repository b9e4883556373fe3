#!/usr/bin/env bash
# The README's screenshot cannot go stale: docs/screenshot.script, run by
# paint13-script in an empty folder with docs/screenshot.pic, must write
# exactly the committed docs/screenshot.png.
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
if [[ $update == --update ]]; then
  cp "$work/screenshot.png" "$docs/screenshot.png"
  echo "wrote $docs/screenshot.png"
  exit 0
fi
if ! cmp "$work/screenshot.png" "$docs/screenshot.png"; then
  echo "FAIL: docs/screenshot.png is not what docs/screenshot.script makes now;" \
    "if the change is meant, run: cmake --build build --target readme_screenshot" >&2
  exit 1
fi
echo "README screenshot: docs/screenshot.png is what docs/screenshot.script makes"
