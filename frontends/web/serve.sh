#!/bin/sh
# Builds the web page (frontends/web/build.sh) and serves it on this machine only:
# open http://127.0.0.1:8013/ in a browser. Ctrl+C stops the server.
# Usage: frontends/web/serve.sh [PORT]   (BUILD_DIR: set PAINT13_WEB_BUILD, default build-web)
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${PAINT13_WEB_BUILD:-"$src/build-web"}
port=${1:-8013}
"$src/frontends/web/build.sh" "$out"
echo "frontends/web/serve.sh: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$out/web"
exec python3 -m http.server "$port" --bind 127.0.0.1
