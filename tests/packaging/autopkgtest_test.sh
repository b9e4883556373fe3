#!/usr/bin/env bash
# Runs one of the Debian package's autopkgtests (debian/tests) on this
# build's programs instead of the installed package's: the folder of the
# built programs goes first on the PATH, and the test gets a scratch folder
# as AUTOPKGTEST_TMP. A change to the editor that the installed package's
# test would catch is caught here too, before any package is built.
#
#   autopkgtest_test.sh PROGRAM_DIR TEST
set -u

dir=${1:?usage: autopkgtest_test.sh PROGRAM_DIR TEST}
test=${2:?usage: autopkgtest_test.sh PROGRAM_DIR TEST}
[[ -x $dir/paint13-script ]] || { echo "FAIL: $dir/paint13-script is missing" >&2; exit 1; }
[[ -r $test ]] || { echo "FAIL: $test is missing" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
PATH="$dir:$PATH" AUTOPKGTEST_TMP=$tmp sh "$test"
