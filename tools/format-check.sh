#!/bin/sh
# Fails when a C++ source differs from the committed style (.clang-format).
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "SKIP: clang-format is not installed"; exit 77; }
git ls-files '*.cpp' '*.h' 2>/dev/null | xargs clang-format --dry-run -Werror
