#!/bin/sh
# Fails when a source differs from the committed style: the C++ sources
# (.clang-format), or with `js` the JavaScript (.prettierrc, with the
# prettier installed in tests/web; tools/format_js.mjs).
# Usage: tools/format-check.sh [cpp | js]
set -eu
cd "$(dirname "$0")/.."
case ${1:-cpp} in
  cpp)
    command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
    git ls-files '*.cpp' '*.h' 2>/dev/null | xargs clang-format --dry-run -Werror
    ;;
  js)
    command -v node >/dev/null || { echo "SKIP: Node.js is not installed"; exit 77; }
    exec node tools/format_js.mjs --check
    ;;
  *)
    echo "usage: tools/format-check.sh [cpp | js]" >&2
    exit 2
    ;;
esac
