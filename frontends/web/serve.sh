#!/bin/sh
# Builds the web page (frontends/web/build.sh) and serves it on this machine only:
# open http://127.0.0.1:8013/ in a browser (the loopback address lets the
# browser run the page's service worker, so it can be installed and used
# offline). Ctrl+C stops the server.
# Usage: frontends/web/serve.sh [PORT]   (BUILD_DIR: set PAINT13_WEB_BUILD, default build-web)
set -eu
src=$(cd "$(dirname "$0")/../.." && pwd)
out=${PAINT13_WEB_BUILD:-"$src/build-web"}
port=${1:-8013}
case $port in
  '' | *[!0-9]*) echo "frontends/web/serve.sh: PORT must be a number" >&2; exit 2 ;;
esac
"$src/frontends/web/build.sh" "$out"
echo "frontends/web/serve.sh: open http://127.0.0.1:$port/ (Ctrl+C stops the server)"
# Brotli or gzip copies to the browsers that take them (page_server.py).
exec python3 "$src/frontends/web/page_server.py" "$out/web" "$port"
