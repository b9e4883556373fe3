#!/usr/bin/env bash
# Pasting in the real window under a virtual X server: runs the window
# tests that need an X display (tests/window/window_clipboard_x11_test.cpp)
# on a fresh Xvfb.
#
#   window_clipboard_test.sh PAINT13_WINDOW_TESTS
#
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -u

tests=$(realpath "${1:?usage: window_clipboard_test.sh PAINT13_WINDOW_TESTS}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool and xclip" Xvfb xdotool xclip

need_virtual_display

suppress_system_leaks libX11.so

PAINT13_X11_TEST_DISPLAY=$DISPLAY "$tests" --gtest_filter='Window/WindowOnX11.*' >"$work/out" 2>&1
status=$?
cat "$work/out"
[[ $status -eq 0 ]] || exit 1
# Every case ran: none was skipped for want of the display.
grep -q '^\[  PASSED  \] 4 tests' "$work/out" || { echo "FAIL: not every case ran" >&2; exit 1; }
grep -q '^\[  SKIPPED \]' "$work/out" && { echo "FAIL: a case was skipped" >&2; exit 1; }
echo "window clipboard test: passed"
