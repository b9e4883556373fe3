#!/bin/sh
# Runs the test suite of the release build under valgrind's memcheck: the
# unit and end-to-end tests (with the runners they start) and a random
# session. Any memcheck error fails the run.
#
#   tools/valgrind.sh [EVENTS]     (events of the random session, default 100000)
set -eu
cd "$(dirname "$0")/.."
events=${1:-100000}
build=build-release
tools/install-deps.sh --test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAINT13_SANITIZE=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

memcheck="valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect --track-fds=no --quiet --trace-children=yes --trace-children-skip=*/sh,*/dash,*/bash,*/cmp,*/cp,*/python3*,*/convert,*/magick,*/identify"
echo "valgrind: unit and end-to-end tests"
# shellcheck disable=SC2086
$memcheck "$build/tests/paint13_tests" --gtest_brief=1
echo "valgrind: random session of $events events"
PAINT13_RUNNER_WRAPPER="$memcheck" tests/random_use/random_use_test.sh "$PWD/$build/paint13-script" 1 "$events"
echo "valgrind: no errors"
