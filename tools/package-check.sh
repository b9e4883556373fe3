#!/bin/sh
# Builds paint13's Debian source and binary packages (tools/package.sh),
# checks them and the system they install into:
#   - debian/changelog agrees with CHANGELOG.md, and debian/control's
#     Build-Depends with the build packages of tools/install-deps.sh;
#   - the source package holds no build folder; the binary package holds
#     every file an installed paint13 has, the changelog once;
#   - lintian finds nothing in either package (errors, warnings, info and
#     pedantic tags fail; each override in debian/ says why);
#   - autopkgtest runs debian/tests on the built .deb (the null testbed: on
#     this system), and the package is purged again;
#   - apt-get installs the .deb, both programs run from the PATH, man finds
#     their pages, and apt-get purge takes every file away again.
# Uses sudo when not run as root. Refuses to run where a paint13 package is
# installed already, so that it never replaces or removes one it did not
# install itself. Prints how long each step took. Compiler warnings fail
# the build, as in the project's other builds (PAINT13_WERROR=OFF lets
# them pass).
set -eu
cd "$(dirname "$0")/.."
export PAINT13_WERROR="${PAINT13_WERROR:-ON}"

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "package-check: run as root or install sudo: the package is installed with apt-get" >&2
  exit 1
fi
installed() { dpkg-query -W -f='${Status}' paint13 2>/dev/null | grep -q "install ok installed"; }
if installed; then
  echo "package-check: a paint13 package is installed already; remove it first" >&2
  exit 1
fi

failures=0
fail() {
  echo "package-check: FAIL: $*" >&2
  failures=$((failures + 1))
}
started=$(date +%s)
step_started=$started
step() {
  now=$(date +%s)
  echo "package-check: ($((now - step_started)) s) $*"
  step_started=$now
}
export DEBIAN_FRONTEND=noninteractive
purge() {
  if installed; then
    $as_root apt-get purge -y -qq paint13 >/dev/null
  fi
}
work=$(mktemp -d)
trap 'purge; rm -rf "$work"' EXIT

tools/package-changelog.sh --check || fail "debian/changelog is not CHANGELOG.md's"

# Every build package of install-deps.sh is a Build-Depends (g++ and make
# come with build-essential), and every Build-Depends but debhelper-compat
# is one of its build packages.
deps_build=$(grep -m1 '^packages="' tools/install-deps.sh | sed 's/^packages="//; s/"$//')
control_build=$(awk '
  /^#/ { next }
  /^[^ ]/ { on = ($0 ~ /^Build-Depends:/); sub(/^Build-Depends:/, "") }
  on { print }' debian/control | tr ',' '\n' | sed 's/[[(<].*//; s/^ *//; s/ *$//' | grep -v '^$')
for p in $deps_build; do
  case $p in g++ | make) continue ;; esac
  printf '%s\n' "$control_build" | grep -qx -- "$p" ||
    fail "$p, a build package of tools/install-deps.sh, is not in debian/control's Build-Depends"
done
for p in $control_build; do
  [ "$p" = debhelper-compat ] && continue
  case " $deps_build " in *" $p "*) ;; *)
    fail "$p, in debian/control's Build-Depends, is not a build package of tools/install-deps.sh" ;;
  esac
done
step "debian/changelog and Build-Depends checked"

tools/package.sh >"$work/built" 2>"$work/build.log" || {
  tail -n 60 "$work/build.log" >&2
  echo "package-check: tools/package.sh failed" >&2
  exit 1
}
cat "$work/built"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
out=build-package
dsc=$out/paint13_$version.dsc
deb=$out/paint13_${version}_$arch.deb
[ "$(cat "$work/built")" = "$deb" ] ||
  fail "tools/package.sh printed '$(cat "$work/built")', not the binary package's path $deb"
step "built the source and binary packages of paint13 $version"
dpkg-deb -f "$deb" Depends

# What the packages hold.
tar -tf "$out/paint13_$version.tar.xz" >"$work/source-files"
grep -qx "paint13-$version/debian/tests/control" "$work/source-files" ||
  fail "the source package lacks debian/tests/control"
if grep -E "^paint13-$version/(build[^/]*|obj-[^/]*|node_modules)/" "$work/source-files" >"$work/stray"; then
  fail "the source package holds build folders: $(head -n 3 "$work/stray" | tr '\n' ' ')"
fi
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/deb-files"
for file in /usr/bin/paint13 /usr/bin/paint13-script /usr/bin/paint13-convert \
  /usr/share/man/man1/paint13.1.gz /usr/share/man/man1/paint13-script.1.gz \
  /usr/share/man/man1/paint13-convert.1.gz \
  /usr/share/bash-completion/completions/paint13 /usr/share/bash-completion/completions/paint13-script \
  /usr/share/bash-completion/completions/paint13-convert \
  /usr/share/applications/org.paint13.paint13.desktop /usr/share/metainfo/org.paint13.paint13.metainfo.xml \
  /usr/share/mime/packages/paint13.xml /usr/share/icons/hicolor/48x48/apps/org.paint13.paint13.png \
  /usr/share/thumbnailers/paint13.thumbnailer /usr/share/icons/hicolor/48x48/mimetypes/image-x-paint13-pic.png \
  /usr/share/doc/paint13/copyright /usr/share/doc/paint13/changelog.gz; do
  grep -qx -- "$file" "$work/deb-files" || fail "the package lacks $file"
done
changelogs=$(grep -c '^/usr/share/doc/paint13/changelog' "$work/deb-files" || true)
[ "$changelogs" -eq 1 ] || fail "the package holds $changelogs changelogs, not one"

# lintian on both packages; the overrides it used are shown too.
for changes in "$out/paint13_${version}_source.changes" "$out/paint13_${version}_$arch.changes"; do
  lintian --fail-on error,warning,info,pedantic --display-info --pedantic --display-experimental \
    --show-overrides "$changes" || fail "lintian finds fault with $(basename "$changes")"
done
step "lintian"

# autopkgtest of the built .deb with the tests of the source package, run
# on this system (it installs the .deb); its log is kept in the output.
rm -rf "$out/autopkgtest"
if ! autopkgtest --quiet --output-dir "$out/autopkgtest" "$deb" "$dsc" -- null >"$work/autopkgtest.out" 2>&1; then
  tail -n 60 "$work/autopkgtest.out" >&2
  fail "autopkgtest failed (its log: $out/autopkgtest/log)"
fi
cat "$out/autopkgtest/summary" 2>/dev/null || fail "autopkgtest wrote no summary"
purge
step "autopkgtest"

echo "package-check: apt-get install ./$deb"
$as_root apt-get install -y -qq "./$deb" >/dev/null
installed || fail "apt-get did not install paint13"
[ "$(command -v paint13)" = /usr/bin/paint13 ] || fail "paint13 is not /usr/bin/paint13 on the PATH"
[ "$(command -v paint13-script)" = /usr/bin/paint13-script ] ||
  fail "paint13-script is not /usr/bin/paint13-script on the PATH"
got=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY paint13 --version) || fail "paint13 --version failed"
[ "$got" = "paint13 $version" ] || fail "paint13 --version says '$got', not 'paint13 $version'"
got=$(cd / && paint13-script --version) || fail "paint13-script --version failed"
[ "$got" = "paint13-script $version" ] ||
  fail "paint13-script --version says '$got', not 'paint13-script $version'"
man -w paint13 >/dev/null 2>&1 || fail "man finds no paint13(1)"
man -w paint13-script >/dev/null 2>&1 || fail "man finds no paint13-script(1)"
got=$(cd / && paint13-convert --version) || fail "paint13-convert --version failed"
[ "$got" = "paint13-convert $version" ] ||
  fail "paint13-convert --version says '$got', not 'paint13-convert $version'"
man -w paint13-convert >/dev/null 2>&1 || fail "man finds no paint13-convert(1)"
first=$(gzip -dc /usr/share/doc/paint13/changelog.gz | head -n 1)
[ "$first" = "paint13 ($version) unstable; urgency=medium" ] ||
  fail "the installed changelog begins '$first'"

# A new picture of 2 x 2 cells, saved as PIC, from a script on standard
# input: the file holds the width, the height and four cells of colour 15,
# each row's values followed by two blanks, every line ended by CR LF.
mkdir "$work/run"
(
  cd "$work/run"
  printf 'key N\ntype 2\nkey Enter\ntype 2\nkey Enter\nkey S\ntype small.pic\nkey Enter\nkey E\n' |
    paint13-script -
) || fail "paint13-script on a script from standard input failed"
printf '2\r\n2\r\n15  15  \r\n15  15  \r\n' >"$work/expected.pic"
cmp -s "$work/run/small.pic" "$work/expected.pic" ||
  fail "the saved small.pic is not the 2 x 2 picture of colour 15"

echo "package-check: apt-get purge paint13"
$as_root apt-get purge -y -qq paint13 >/dev/null
! installed || fail "apt-get purge left paint13 installed"
while IFS= read -r file; do
  if [ ! -d "$file" ] && [ -e "$file" ]; then fail "$file is left after the purge"; fi
done <"$work/deb-files"
step "installed, run from the PATH and purged"

echo "package-check: $(($(date +%s) - started)) s in all"
if [ "$failures" -gt 0 ]; then
  echo "package-check: $failures check(s) failed" >&2
  exit 1
fi
echo "package-check: the packages build, pass lintian and autopkgtest, install, run and are removed"
