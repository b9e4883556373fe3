#!/bin/sh
# Installs what paint13 needs from Debian's packages: the build tools and
# libraries; with --package what making and checking the Debian packages
# needs (dpkg-buildpackage with debhelper, lintian, autopkgtest, and man for
# the installed manual pages); with --test what the tests need as well.
# Uses sudo when not run as root. debian/control's Build-Depends name the
# same build packages (tools/package-check.sh compares the two lists).
set -eu

packages="cmake g++ make pkg-config libsdl2-dev libpng-dev libgif-dev libturbojpeg0-dev libwebp-dev libnetpbm-dev libstb-dev"
package_tools="build-essential dpkg-dev debhelper file lintian autopkgtest man-db"
if [ "${1:-}" = "--package" ]; then
  packages="$packages $package_tools"
fi
if [ "${1:-}" = "--test" ]; then
  packages="$packages $package_tools appstream desktop-file-utils man-db bash-completion shared-mime-info"
  packages="$packages libgtest-dev libgmock-dev libbenchmark-dev python3 acl xvfb xauth xdotool xclip x11-apps x11-utils xfonts-base imagemagick netpbm clang clang-format libclang-rt-14-dev valgrind gifsicle"
  packages="$packages emscripten brotli chromium"; command -v npm >/dev/null 2>&1 || packages="$packages nodejs npm"
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-deps: run as root or install sudo to install: $packages" >&2
  exit 1
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $as_root apt-get update -qq || true
  # shellcheck disable=SC2086
  $as_root apt-get install -y -qq --no-install-recommends $missing
fi
