#!/bin/sh
# The browser test of the web page, as CTest runs it (tests/CMakeLists.txt):
# two fixtures and one test for each part of web_e2e_test.mjs.
#
#   run_web_test.sh build STATE_DIR PAGE_BUILD_DIR        (web.build)
#     builds the page with frontends/web/build.sh into PAGE_BUILD_DIR;
#   run_web_test.sh npm STATE_DIR                         (web.npm)
#     installs playwright-core and prettier in tests/web from the committed
#     package-lock.json (npm ci);
#   run_web_test.sh part STATE_DIR PAGE_BUILD_DIR PART    (web.PART)
#     runs that part alone (WEB_TEST_ONLY=PART) in the Chromium on PATH.
#
# Each exits 77 (skipped), saying why, where a tool it needs is missing
# (Emscripten, Chromium, Node.js, npm) or where npm ci cannot install. A
# fixture notes in STATE_DIR that it succeeded, or why it skipped; CTest
# runs a part after a skipped fixture as after a passed one, so a part
# skips itself, with the fixture's reason, unless both have succeeded.
#
# Parts run side by side: each has its own folder STATE_DIR/PART, its
# temporary files there (TMPDIR: Playwright makes each browser's profile
# and the downloads in it), and its own page server on a port the system
# picks; a failed check's screenshot goes to STATE_DIR/PART/shots unless
# WEB_TEST_SHOTS names another folder.
set -u
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)

usage() {
  echo "usage: run_web_test.sh build STATE_DIR PAGE_BUILD_DIR | npm STATE_DIR |" \
    "part STATE_DIR PAGE_BUILD_DIR PART" >&2
  exit 2
}
[ $# -ge 2 ] || usage
what=$1
state=$2
mkdir -p "$state" || exit 1

# skip NAME REASON: says why NAME is skipped, and notes it for the parts.
skip() {
  echo "$1: SKIPPED: $2"
  case $1 in
    web.build | web.npm) printf '%s\n' "$1: $2" >"$state/$1.skipped" ;;
  esac
  exit 77
}
install_hint="tools/install-deps.sh --test installs it"
chromium=$(command -v chromium || command -v chromium-browser || true)

case $what in
  build)
    [ $# -eq 3 ] || usage
    out=$3
    rm -f "$state/web.build.ready" "$state/web.build.skipped"
    command -v em++ >/dev/null 2>&1 || skip web.build "no Emscripten (em++) to build the page with ($install_hint)"
    [ -n "$chromium" ] || skip web.build "no Chromium on PATH to test the page in ($install_hint)"
    command -v node >/dev/null 2>&1 || skip web.build "no Node.js ($install_hint)"
    "$src/frontends/web/build.sh" "$out" || { echo "web.build: the page does not build" >&2; exit 1; }
    [ -f "$out/web/index.html" ] || { echo "web.build: no $out/web/index.html after the build" >&2; exit 1; }
    touch "$state/web.build.ready"
    ;;
  npm)
    [ $# -eq 2 ] || usage
    rm -f "$state/web.npm.ready" "$state/web.npm.skipped"
    command -v node >/dev/null 2>&1 || skip web.npm "no Node.js ($install_hint)"
    command -v npm >/dev/null 2>&1 || skip web.npm "no npm ($install_hint)"
    if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error); then
      skip web.npm "playwright-core and prettier cannot be installed from the npm registry (npm ci)"
    fi
    touch "$state/web.npm.ready"
    ;;
  part)
    [ $# -eq 4 ] || usage
    out=$3
    part=$4
    name=web.$part
    for fixture in web.build web.npm; do
      [ -f "$state/$fixture.ready" ] && continue
      if [ -f "$state/$fixture.skipped" ]; then
        skip "$name" "$(cat "$state/$fixture.skipped")"
      fi
      skip "$name" "$fixture has not succeeded in $state (ctest -R '^$name\$' runs it first)"
    done
    [ -f "$out/web/index.html" ] || skip "$name" "no page in $out/web (web.build makes it)"
    [ -d "$here/node_modules/playwright-core" ] || skip "$name" "no playwright-core in $here/node_modules (web.npm installs it)"
    [ -n "$chromium" ] || skip "$name" "no Chromium on PATH ($install_hint)"
    command -v node >/dev/null 2>&1 || skip "$name" "no Node.js ($install_hint)"
    dir=$state/$part
    rm -rf "$dir"
    mkdir -p "$dir/tmp" "$dir/shots" || exit 1
    TMPDIR=$dir/tmp WEB_TEST_ONLY=$part WEB_TEST_SHOTS=${WEB_TEST_SHOTS:-$dir/shots} \
      node "$here/web_e2e_test.mjs" "$out/web" "$chromium"
    status=$?
    # What the browsers left behind goes; a failure's screenshots stay.
    [ "$status" -eq 0 ] && rm -rf "$dir/tmp"
    exit "$status"
    ;;
  *) usage ;;
esac
