#!/usr/bin/env bash
# The web page's first frame beside a minimal canvas page's, measured in one
# run of Debian's Chromium (tests/web/first_frame.mjs): each page opened
# afresh several times in turn, as on a first visit, and reloaded once; the
# medians as a ratio, held to at most 2. Beside them, for comparison, an
# empty program of the page's toolchain and runtime
# (bench/web_empty_program: one frame shown from main, built here with
# Debian's Emscripten and the page's runtime settings, its runtime changed
# after linking as the page's is): how much of the first frame the
# toolchain takes before the editor does anything.
#
#   bench/web_first_frame.sh [RUNS]
#
# The page is built into PAINT13_WEB_BUILD (default build-web) with
# frontends/web/build.sh when it is not there yet; playwright-core comes from
# tests/web/package-lock.json (npm ci). Prints a Markdown table; exits 1 when
# the target does not hold.
#
# Sourced by a script that keeps a table of figures (one `row WHAT VALUE
# UNIT PEER_NAME PEER_VALUE TARGET` per figure, as bench/side_by_side.sh
# does), it only defines figure_web_first_frame, figure_web_first_frame_reload,
# figure_web_toolchain_floor, figure_web_first_frame_vs_toolchain and
# figure_web_reload_vs_toolchain.
set -u

web_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web_build=${PAINT13_WEB_BUILD:-$web_root/build-web}
[[ $web_build = /* ]] || web_build=$PWD/$web_build
web_runs=${WEB_FIRST_FRAME_RUNS:-9}

# The empty program, built with the runtime settings the page links with
# (frontends/web/CMakeLists.txt): Asyncify, memory that grows, the web
# only, the file system with its IndexedDB part.
build_web_empty_program() {
  local src=$web_root/bench/web_empty_program out=$web_build/empty-program
  if [[ ! -f $out/empty_program.js || ! -f $out/empty_program.wasm || $src/empty_program.c -nt $out/empty_program.js ]]; then
    mkdir -p "$out" || return 1
    # (Emscripten's JavaScript optimizer finds its modules in /usr/share/nodejs.)
    NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs emcc -O3 -Wall -Werror "$src/empty_program.c" -o "$out/empty_program.js" \
      -sASYNCIFY -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web -sFORCE_FILESYSTEM -lidbfs.js >&2 || return 1
    # The page's runtime is changed after linking in one place: so is this one.
    cmake -DJS="$out/empty_program.js" -P "$web_root/frontends/web/web_runtime_errors.cmake" >&2 || return 1
  fi
  cp "$src/index.html" "$out/index.html"
  # Its gzip and Brotli copies, as the page's build writes them, for the
  # servers to send in the same way.
  local f
  for f in index.html empty_program.js empty_program.wasm; do
    if [[ ! -f $out/$f.br || $out/$f -nt $out/$f.br ]]; then
      gzip -9 -n -k -f "$out/$f" && brotli -q 11 -k -f "$out/$f" || return 1
    fi
  done
}

web_measured=
need_web_first_frame() {
  [[ -n $web_measured ]] && return 0
  local here=$web_root/tests/web chromium out
  chromium=$(command -v chromium || command -v chromium-browser) || {
    echo "web_first_frame: no Chromium on PATH" >&2
    return 1
  }
  if [[ ! -f $web_build/web/index.html ]]; then
    "$web_root/frontends/web/build.sh" "$web_build" >&2 || return 1
  fi
  if [[ ! -d $here/node_modules/playwright-core ]]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >&2 || return 1
  fi
  build_web_empty_program || {
    echo "web_first_frame: cannot build bench/web_empty_program" >&2
    return 1
  }
  out=$(node "$here/first_frame.mjs" "$web_build/web" "$chromium" "$web_runs" "$web_build/empty-program") || return 1
  printf '%s\n' "$out" | grep '^#' >&2
  web_page_ms=$(awk '$1 == "page" { print $2 }' <<<"$out")
  web_minimal_ms=$(awk '$1 == "minimal" { print $2 }' <<<"$out")
  web_page_reload_ms=$(awk '$1 == "pageReload" { print $2 }' <<<"$out")
  web_minimal_reload_ms=$(awk '$1 == "minimalReload" { print $2 }' <<<"$out")
  web_empty_ms=$(awk '$1 == "empty" { print $2 }' <<<"$out")
  web_empty_reload_ms=$(awk '$1 == "emptyReload" { print $2 }' <<<"$out")
  web_measured=yes
}

figure_web_first_frame() {
  need_web_first_frame || return 1
  row "web page, first frame on a first visit (median of $web_runs)" "$web_page_ms" ms \
    "minimal canvas page" "$web_minimal_ms" "ratio<=2"
}

figure_web_first_frame_reload() {
  need_web_first_frame || return 1
  row "web page, first frame on a reload (median of $web_runs)" "$web_page_reload_ms" ms \
    "minimal canvas page" "$web_minimal_reload_ms" "ratio<=2"
}

figure_web_toolchain_floor() {
  need_web_first_frame || return 1
  row "the toolchain's empty program, first frame on a first visit (median of $web_runs)" "$web_empty_ms" ms \
    "minimal canvas page" "$web_minimal_ms" "-"
}

figure_web_first_frame_vs_toolchain() {
  need_web_first_frame || return 1
  row "web page, first frame on a first visit (median of $web_runs)" "$web_page_ms" ms \
    "the toolchain's empty program" "$web_empty_ms" "times<=1.2"
}

figure_web_reload_vs_toolchain() {
  need_web_first_frame || return 1
  row "web page, first frame on a reload (median of $web_runs)" "$web_page_reload_ms" ms \
    "the toolchain's empty program, reloaded" "$web_empty_reload_ms" "times<=1.2"
}

# Run on its own: the figures in a table of their own.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  if (($# > 0)); then
    [[ $1 =~ ^[1-9][0-9]*$ ]] || { echo "usage: bench/web_first_frame.sh [RUNS]" >&2; exit 2; }
    web_runs=$1
  fi
  # shellcheck source=figure_table.sh
  . "$web_root/bench/figure_table.sh"
  figure_web_first_frame || exit 1
  figure_web_first_frame_reload || exit 1
  figure_web_toolchain_floor || exit 1
  figure_web_first_frame_vs_toolchain || exit 1
  figure_web_reload_vs_toolchain || exit 1
  print_figures
  exit "$failed"
fi
