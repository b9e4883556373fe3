#!/bin/sh
# Builds paint13's Debian packages from debian/ the way Debian builds them:
# the source package (dpkg-buildpackage -S, format 3.0 (native)), then the
# binary packages (dpkg-buildpackage -b) from that source package unpacked
# anew, so that a file the source package lacks fails the build. Puts the
# results in build-package/ (the .dsc and its .tar.xz, the .debs, the
# .changes and .buildinfo files), names each on stderr and prints the path
# of paint13's binary package alone on stdout, so that
#   deb=$(tools/package.sh) && apt-get install "./$deb"
# installs what it built.
#
# dpkg-buildpackage writes into the parent folder of the tree it builds:
# the tree is copied into a temporary folder first (the files git tracks, as
# the working tree has them, so no build folder), so nothing lands outside
# the project. A new file is part of the package once it is git-added.
# DEB_BUILD_OPTIONS is passed on (parallel=N sets the jobs, nproc's number
# when it does not); with PAINT13_WERROR=ON compiler warnings fail the
# build, as they do in the project's other builds.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh --package >&2

out=build-package
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
case " ${DEB_BUILD_OPTIONS:-} " in
  *" parallel="*) ;;
  *) DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)" ;;
esac
if [ "${PAINT13_WERROR:-OFF}" = ON ]; then
  DEB_BUILD_OPTIONS="$DEB_BUILD_OPTIONS werror"
fi
export DEB_BUILD_OPTIONS
echo "package: DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/export/paint13-$version
mkdir -p "$tree"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # The tracked files as the working tree has them now; files deleted but
  # not yet committed are left out.
  git -c core.quotePath=false ls-files --cached | while IFS= read -r file; do
    if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\n' "$file"; fi
  done | tar -cf - --verbatim-files-from -T - | tar -xf - -C "$tree"
else
  tar -cf - --exclude='./build*' --exclude=./node_modules --exclude=./.git . | tar -xf - -C "$tree"
fi

echo "package: the source package (dpkg-buildpackage -S)" >&2
(cd "$tree" && dpkg-buildpackage -us -uc -S) >&2
dsc=$work/export/paint13_$version.dsc

echo "package: the binary packages (dpkg-buildpackage -b) from $(basename "$dsc")" >&2
mkdir "$work/binary"
dpkg-source -x "$dsc" "$work/binary/paint13-$version" >&2
(cd "$work/binary/paint13-$version" && dpkg-buildpackage -us -uc -b) >&2

mkdir -p "$out"
rm -f "$out"/paint13_* "$out"/paint13-dbgsym_*
for file in "$work"/export/paint13_"$version"* "$work"/binary/paint13_"$version"* \
  "$work"/binary/paint13-dbgsym_"$version"*; do
  [ -e "$file" ] || continue
  cp "$file" "$out/"
  echo "package: $out/$(basename "$file")" >&2
done
deb=$out/paint13_${version}_$arch.deb
[ -s "$deb" ] || {
  echo "package: no $deb was built" >&2
  exit 1
}
echo "$deb"
