#!/bin/sh
# Writes debian/changelog from CHANGELOG.md, in the form the build makes of
# it (packaging/changelog.cmake), each entry signed by debian/control's
# Maintainer. With --check it writes nothing and fails when debian/changelog
# differs. The package build checks the same (debian/rules).
#
#   tools/package-changelog.sh [--check]
set -eu
cd "$(dirname "$0")/.."

maintainer=$(sed -n 's/^Maintainer: *//p' debian/control)
[ -n "$maintainer" ] || { echo "package-changelog: debian/control has no Maintainer" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/write.cmake" <<'CMAKE'
include(${source}/packaging/changelog.cmake)
paint13_read_changelog(${source}/CHANGELOG.md "${maintainer}")
file(WRITE ${output} "${PAINT13_DEBIAN_CHANGELOG}")
CMAKE
cmake -Dsource="$PWD" -Dmaintainer="$maintainer" -Doutput="$work/changelog" -P "$work/write.cmake"

if [ "${1:-}" = "--check" ]; then
  if ! cmp -s "$work/changelog" debian/changelog; then
    echo "package-changelog: debian/changelog differs from CHANGELOG.md; run tools/package-changelog.sh" >&2
    diff -u debian/changelog "$work/changelog" >&2 || true
    exit 1
  fi
  echo "package-changelog: debian/changelog agrees with CHANGELOG.md"
else
  cp "$work/changelog" debian/changelog
  echo "package-changelog: wrote debian/changelog"
fi
