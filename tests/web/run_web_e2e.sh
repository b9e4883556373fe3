#!/bin/sh
# The browser test of the web page, as CTest runs it: builds the page with
# frontends/web/build.sh into BUILD_DIR, installs playwright-core from the committed
# package-lock.json (npm ci), and runs web_e2e_test.mjs in the Chromium
# found on PATH. Exits 77 (skipped), saying why, where there is no
# Emscripten, no Chromium, no Node.js or npm, or no way to install
# playwright-core. Usage: run_web_e2e.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
out=${1:-"$src/build-web"}

skip() {
  echo "web_e2e: SKIPPED: $* (tools/install-deps.sh --test installs it)"
  exit 77
}

command -v em++ >/dev/null 2>&1 || skip "no Emscripten (em++) to build the page with"
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || skip "no Chromium on PATH"
command -v node >/dev/null 2>&1 || skip "no Node.js"
command -v npm >/dev/null 2>&1 || skip "no npm"

"$src/frontends/web/build.sh" "$out" || { echo "web_e2e: the page does not build" >&2; exit 1; }

if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error); then
  skip "playwright-core cannot be installed from the npm registry"
fi

exec node "$here/web_e2e_test.mjs" "$out/web" "$chromium"
