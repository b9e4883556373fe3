#!/bin/sh
# Runs the test suite of the release build under valgrind's memcheck: the
# unit and end-to-end tests (with the runners they start), the window front
# end's tests and a random session. Any memcheck error fails the run. (The
# real-window and web-page tests drive an X server and a browser, whose own
# code is not ours to check; they run in the sanitized build.)
#
#   tools/valgrind.sh [EVENTS]     (events of the random session, default 100000)
set -eu
cd "$(dirname "$0")/.."
events=${1:-100000}
build=build-valgrind
tools/install-deps.sh --test
# The release build, as tools/run.sh makes it, with symbols for the reports.
cmake --preset valgrind >/dev/null
cmake --build --preset valgrind -j"$(nproc)" >/dev/null

memcheck="valgrind --tool=memcheck --suppressions=$PWD/tools/valgrind.supp --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect --track-fds=no --quiet --trace-children=yes --trace-children-skip=*/sh,*/dash,*/bash,*/cmp,*/cp,*/python3*,*/convert,*/magick,*/identify"
echo "valgrind: unit and end-to-end tests"
# shellcheck disable=SC2086
$memcheck "$build/tests/paint13_tests" --gtest_brief=1
echo "valgrind: the window front end's tests (SDL's dummy video driver)"
# shellcheck disable=SC2086
$memcheck "$build/tests/paint13_window_tests" --gtest_brief=1
echo "valgrind: random session of $events events"
PAINT13_RUNNER_WRAPPER="$memcheck" tests/random_use/random_use_test.sh "$PWD/$build/paint13-script" 1 "$events"
echo "valgrind: no errors"
