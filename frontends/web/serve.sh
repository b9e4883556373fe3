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
cd "$out/web"
# The types the page needs whatever the system's table says: WebAssembly
# compiles as it arrives only when served as application/wasm.
exec python3 -c '
import http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json", ".png": "image/png",
                      ".html": "text/html"}
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
' "$port"
