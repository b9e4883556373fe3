#!/bin/sh
# Installs what is needed, builds paint13 and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec build-release/paint13 "$@"
