#!/bin/sh
# Builds the Debian package build-package/paint13_VERSION_ARCH.deb: a
# release build of the two programs with Debian's hardening flags, packed
# by CPack, its dependencies computed from the binaries by dpkg-shlibdeps.
# Prints the package's path.
set -eu
cd "$(dirname "$0")/.."
tools/install-deps.sh --package >&2

# Debian's compiler and linker flags, as a Debian package build uses them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake --preset package -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_C_FLAGS="$cflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build --preset package -j"$(nproc)" >&2
rm -f build-package/paint13_*.deb
(cd build-package && cpack -G DEB >&2)
ls build-package/paint13_*.deb
