#!/bin/sh
# Installs what is needed, builds paint13 and starts it.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPAINT13_BUILD_TESTS=OFF -DPAINT13_BUILD_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/paint13 "$@"
