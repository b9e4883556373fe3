#!/bin/sh
# Builds the Debian package, lets lintian check it (an error fails), installs
# it with apt-get, runs both programs from the PATH, and removes it again.
# Uses sudo when not run as root. Refuses to run where a paint13 package is
# installed already, so that it never replaces or removes one it did not
# install itself.
set -eu
cd "$(dirname "$0")/.."

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "package-check: run as root or install sudo: the package is installed with apt-get" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' paint13 2>/dev/null | grep -q "install ok installed"; then
  echo "package-check: a paint13 package is installed already; remove it first" >&2
  exit 1
fi

deb=$(tools/package.sh)
version=$(dpkg-deb -f "$deb" Version)
echo "package-check: built $deb (version $version)"
dpkg-deb -f "$deb" Depends

echo "package-check: lintian"
lintian --fail-on error --info "$deb"

echo "package-check: apt-get install ./$deb"
export DEBIAN_FRONTEND=noninteractive
$as_root apt-get install -y -qq "./$deb"
work=$(mktemp -d)
remove() {
  echo "package-check: apt-get purge paint13"
  $as_root apt-get purge -y -qq paint13
  rm -rf "$work"
}
trap remove EXIT

failures=0
fail() {
  echo "package-check: FAIL: $*" >&2
  failures=$((failures + 1))
}

[ "$(command -v paint13)" = /usr/bin/paint13 ] || fail "paint13 is not /usr/bin/paint13 on the PATH"
[ "$(command -v paint13-script)" = /usr/bin/paint13-script ] ||
  fail "paint13-script is not /usr/bin/paint13-script on the PATH"
got=$(cd / && paint13 --version) || fail "paint13 --version failed"
[ "$got" = "paint13 $version" ] || fail "paint13 --version says '$got', not 'paint13 $version'"
got=$(cd / && paint13-script --version) || fail "paint13-script --version failed"
[ "$got" = "paint13-script $version" ] ||
  fail "paint13-script --version says '$got', not 'paint13-script $version'"
man -w paint13 >/dev/null 2>&1 || fail "man finds no paint13(1)"
man -w paint13-script >/dev/null 2>&1 || fail "man finds no paint13-script(1)"

# A new picture of 2 x 2 cells, saved as PIC, from a script on standard
# input: the file holds the width, the height and four cells of colour 15,
# each row's values followed by two blanks, every line ended by CR LF.
(
  cd "$work"
  printf 'key N\ntype 2\nkey Enter\ntype 2\nkey Enter\nkey S\ntype small.pic\nkey Enter\nkey E\n' |
    paint13-script -
) || fail "paint13-script on a script from standard input failed"
printf '2\r\n2\r\n15  15  \r\n15  15  \r\n' >"$work/expected.pic"
cmp -s "$work/small.pic" "$work/expected.pic" ||
  fail "the saved small.pic is not the 2 x 2 picture of colour 15"

if [ "$failures" -gt 0 ]; then
  echo "package-check: $failures check(s) failed" >&2
  exit 1
fi
echo "package-check: the package builds, passes lintian, installs, runs and is removed"
