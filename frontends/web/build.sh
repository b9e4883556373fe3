#!/bin/sh
# Builds the web page: the editor compiled to WebAssembly with Debian's
# Emscripten, into BUILD_DIR/web (BUILD_DIR defaults to build-web).
# Installs emscripten and brotli with apt-get (through sudo when not root)
# if em++ or brotli is missing. Usage: frontends/web/build.sh [BUILD_DIR]
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-"$src/build-web"}

# (brotli writes the page's Brotli copies.)
if ! command -v em++ >/dev/null 2>&1 || ! command -v brotli >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then as_root=""; else as_root="sudo"; fi
  echo "frontends/web/build.sh: installing emscripten and brotli" >&2
  export DEBIAN_FRONTEND=noninteractive
  $as_root apt-get update -qq || true
  $as_root apt-get install -y -qq --no-install-recommends emscripten brotli
fi

# Emscripten's JavaScript optimizer finds its modules (acorn) there.
case ":${NODE_PATH:-}:" in
  *:/usr/share/nodejs:*) ;;
  *) export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs" ;;
esac

(cd "$src" && cmake --preset web -B "$out" >/dev/null)
cmake --build "$out" -j"$(nproc)"
echo "frontends/web/build.sh: the page is in $out/web"
