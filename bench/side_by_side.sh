#!/usr/bin/env bash
# paint13's figures beside their floors and peers, all measured in one run,
# each as a ratio, with the target it is held to.
#
#   bench/side_by_side.sh [BUILD_DIR] [FIGURE...]
#
# BUILD_DIR is an optimised build with the benchmarks and the window program
# (default build-bench: `cmake --preset bench && cmake --build --preset bench -j2`).
# FIGURE names some of the figures below (default: all of them). Prints a
# Markdown table; exits 1 when a target does not hold.
#
# Floors and peers: a memset of the 64000 screen bytes in the same benchmark
# run (drawing); for a PIC save and load, the same bytes written with
# write(2) and flushed with fsync(2) in the same benchmark run (the system
# calls of the save alone); for the figures of growth, the same codec at
# a quarter of the cells, and for a wide BMP, a tall one of the same cells,
# in one run with the runs of the sizes interleaved; a minimal SDL2 program that this script builds from
# bench/minimal_window.c, measured under the same virtual X server (window);
# netpbm's bmptoppm on the same file, a whole process each
# (bench/bmp_load_vs_netpbm.sh, picture loading); a minimal canvas page in
# the same Chromium run, and beside it an empty program of the page's
# toolchain and runtime (bench/web_first_frame.sh, the web page; its build
# in PAINT13_WEB_BUILD, default build-web); gifsicle -O3 of the movie, and
# of the same frames one rectangle a frame (bench/movie_vs_gifsicle.sh, the
# movie's size and the time to write it); ImageMagick's convert remapping to
# the screen's palette (bench/convert_vs_imagemagick.sh, paint13-convert on
# a 4096 × 4096 PNG and on 1,000 small ones).
#
# To add a figure: write a function figure_NAME that measures (through a
# need_* function that measures once for every figure that shares it) and
# calls `row` once, then add NAME to FIGURES.
# The figure functions are called by name; the variables they read come
# from bench/measure_window.sh.
# shellcheck disable=SC2317,SC2154
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
[[ $build = /* ]] || build=$PWD/$build
shift $(($# > 0 ? 1 : 0))

FIGURES=(refresh_screen full_screen_bar inset_bar idle_cpu idle_wakeups click_at_rest click_after_move
  click_scale3 click_scale2 circling_cpu_scale3 circling_cpu_scale2
  bmp_load bmp_growth pic_save_load pic_save_growth pic_load_growth pic_save_heap pic_save_process_peak
  bmp_wide_vs_tall bmp_decode_growth bmp_load_file_growth
  web_first_frame web_first_frame_reload web_toolchain_floor web_first_frame_vs_toolchain
  web_reload_vs_toolchain movie_painting movie_painting_long movie_mixed convert_big_pic convert_big_bmp
  convert_batch script_memory)
ALL_FIGURES=("${FIGURES[@]}")

# shellcheck source=../tests/support/virtual_display.sh
. "$root/tests/support/virtual_display.sh"
# shellcheck source=measure_window.sh
. "$root/bench/measure_window.sh"

die() {
  echo "side_by_side: $*" >&2
  exit 1
}

# --- The table ------------------------------------------------------------------

# shellcheck source=figure_table.sh
. "$root/bench/figure_table.sh"

# --- Drawing: the benchmarks against the memset floor --------------------------------

bench_json=
need_benchmarks() {
  [[ -n $bench_json ]] && return 0
  local bench=$build/bench/paint13_bench
  [[ -x $bench ]] || die "no benchmarks at $bench (build the bench preset first)"
  bench_json=$work/bench.json
  "$bench" --benchmark_filter='^BM_(MemsetFloor|BarFullScreen|BarInsetScreen|RefreshScreen/40)$' \
    --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$bench_json" 2>"$work/bench.err" || die "the benchmarks failed: $(cat "$work/bench.err")"
}

# bench_us NAME: the median real time of benchmark NAME, in microseconds.
bench_us() {
  python3 - "$bench_json" "$1" <<'PY'
import json, sys
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_name") == sys.argv[2] and b.get("aggregate_name") == "median":
        print("%.2f" % (b["real_time"] * scale[b["time_unit"]]))
        break
PY
}

figure_refresh_screen() {
  need_benchmarks
  row "RefreshScreen, 40 × 40 canvas" "$(bench_us BM_RefreshScreen/40)" µs \
    "memset of 64000 bytes" "$(bench_us BM_MemsetFloor)" "<=50"
}

figure_full_screen_bar() {
  need_benchmarks
  row "wbar, full screen" "$(bench_us BM_BarFullScreen)" µs \
    "memset of 64000 bytes" "$(bench_us BM_MemsetFloor)" "ratio<=8"
}

figure_inset_bar() {
  need_benchmarks
  row "wbar, (1, 1)–(318, 198), row by row" "$(bench_us BM_BarInsetScreen)" µs \
    "memset of 64000 bytes" "$(bench_us BM_MemsetFloor)" "-"
}

# --- The window: paint13 and the minimal SDL2 program under one X server ----------

# The circling's CPU is about 1 % of a core for both programs, which other
# work on the machine moves by a third from one run to the next: it is the
# median of circling_rounds runs of each program, interleaved (paint13 first
# in one round, the minimal program first in the next), each in a window
# started anew.
circling_rounds=5
circling_seconds=6

# start_window PREFIX SCALE: starts paint13 or the minimal program at SCALE.
start_window() {
  if [[ $1 == paint13 ]]; then
    start_program "$build/paint13" paint13 --scale "$2" || die "paint13 did not start: $(cat "$work/app.err")"
  else
    start_program "$work/minimal_window" minimal_window $((320 * $2)) $((200 * $2)) ||
      die "the minimal program did not start"
  fi
}

window_measured=
need_window() {
  [[ -n $window_measured ]] && return 0
  local paint13=$build/paint13 minimal=$work/minimal_window prefix scale round order
  [[ -x $paint13 ]] || die "no window program at $paint13"
  for tool in Xvfb xdotool python3 cc pkg-config; do
    command -v "$tool" >/dev/null || die "$tool is not installed"
  done
  # shellcheck disable=SC2046
  cc -O2 "$root/bench/minimal_window.c" $(pkg-config --cflags --libs sdl2) -o "$minimal" ||
    die "cannot build bench/minimal_window.c"
  start_virtual_display || die "Xvfb did not start"
  # At the default scale 3 and at scale 2, each beside the minimal program
  # in a window of the same size; the idle figures at scale 3 alone.
  for scale in 3 2; do
    # shellcheck disable=SC2034 # read by measure_window.sh
    window_scale=$scale
    for prefix in paint13 minimal; do
      start_window "$prefix" "$scale"
      if ((scale == 3)); then
        measure_idle 10 || die "$prefix ended while idle"
        printf -v "${prefix}_idle_cpu" %s "$idle_cpu"
        printf -v "${prefix}_idle_wakeups" %s "$idle_wakeups"
      else
        sleep 1
      fi
      measure_clicks_at_rest
      measure_clicks_after_move
      stop_program
      printf -v "${prefix}_click_at_rest_${scale}" %s "${click_at_rest_ms:-999}"
      printf -v "${prefix}_click_at_rest_mean_${scale}" %s "${click_at_rest_mean:-999}"
      printf -v "${prefix}_click_after_move_${scale}" %s "${click_after_move_ms:-999}"
    done
    local paint13_runs=() minimal_runs=()
    for ((round = 0; round < circling_rounds; round++)); do
      order=(paint13 minimal)
      ((round % 2 == 1)) && order=(minimal paint13)
      for prefix in "${order[@]}"; do
        start_window "$prefix" "$scale"
        sleep 1
        measure_circling "$circling_seconds" || die "$prefix ended while the pointer circled"
        stop_program
        if [[ $prefix == paint13 ]]; then paint13_runs+=("$circling_cpu"); else minimal_runs+=("$circling_cpu"); fi
      done
    done
    echo "side_by_side: circling at scale $scale, % of a core: paint13 ${paint13_runs[*]}; minimal ${minimal_runs[*]}" >&2
    printf -v "paint13_circling_cpu_${scale}" %s "$(median "${paint13_runs[@]}")"
    printf -v "minimal_circling_cpu_${scale}" %s "$(median "${minimal_runs[@]}")"
  done
  window_measured=yes
}

figure_idle_cpu() {
  need_window
  row "idle window, CPU (10 s)" "$paint13_idle_cpu" "% of a core" \
    "minimal SDL2 program" "$minimal_idle_cpu" "<=0.1"
}

figure_idle_wakeups() {
  need_window
  row "idle window, wakeups (10 s)" "$paint13_idle_wakeups" "per second" \
    "minimal SDL2 program" "$minimal_idle_wakeups" "<=2"
}

figure_click_at_rest() {
  need_window
  row "press to changed pixels, pointer at rest (median)" "$paint13_click_at_rest_3" ms \
    "minimal SDL2 program" "$minimal_click_at_rest_3" "<=4"
}

figure_click_after_move() {
  need_window
  row "press 5 ms after a move, to changed pixels (median)" "$paint13_click_after_move_3" ms \
    "minimal SDL2 program" "$minimal_click_after_move_3" "<=4"
}

# The mean of 15 presses (whole milliseconds each), beside the minimal
# program's in a window of the same size.
figure_click_scale3() {
  need_window
  row "press to changed pixels, scale 3 (960 × 600), mean of 15" "$paint13_click_at_rest_mean_3" ms \
    "minimal SDL2 program, 960 × 600" "$minimal_click_at_rest_mean_3" "times<=1.25"
}

figure_click_scale2() {
  need_window
  row "press to changed pixels, scale 2 (640 × 400), mean of 15" "$paint13_click_at_rest_mean_2" ms \
    "minimal SDL2 program, 640 × 400" "$minimal_click_at_rest_mean_2" "times<=1.25"
}

figure_circling_cpu_scale3() {
  need_window
  row "CPU while the pointer circles at 100 Hz, scale 3 (median of $circling_rounds runs of ${circling_seconds} s)" \
    "$paint13_circling_cpu_3" "% of a core" \
    "minimal program moving a square, 960 × 600" "$minimal_circling_cpu_3" "times<=1.25"
}

figure_circling_cpu_scale2() {
  need_window
  row "CPU while the pointer circles at 100 Hz, scale 2 (median of $circling_rounds runs of ${circling_seconds} s)" \
    "$paint13_circling_cpu_2" "% of a core" \
    "minimal program moving a square, 640 × 400" "$minimal_circling_cpu_2" "times<=1.25"
}

# --- Loading a BMP: paint13-script against netpbm's bmptoppm, whole processes ---------

bmp_measured=
need_bmp_load() {
  [[ -n $bmp_measured ]] && return 0
  local out=$work/bmp_load.txt
  # The script exits 1 when its own targets miss; the rows below say so too.
  bash "$root/bench/bmp_load_vs_netpbm.sh" "$build" 11 >"$out" 2>"$work/bmp_load.err" ||
    [[ -s $out ]] || die "the BMP load comparison failed: $(cat "$work/bmp_load.err")"
  read -r ours1 netpbm1 < <(awk '/^  1024 x 1024/ { print $4, $6 }' "$out")
  read -r ours4 netpbm4 < <(awk '/^  4096 x 4096/ { print $4, $6 }' "$out")
  bmp_ratio=$(awk '/paint13-script \/ bmptoppm/ { print $6 }' "$out")
  bmp_measured=yes
}

figure_bmp_load() {
  need_bmp_load
  row "load a 4096 × 4096 BMP, whole process" "$ours4" ms "bmptoppm" "$netpbm4" "ratio<=0.7"
}

figure_bmp_growth() {
  need_bmp_load
  local growth
  growth=$(awk -v a="$ours4" -v b="$ours1" 'BEGIN { printf "%.1f", a / b }')
  row "load cost, 1024² to 4096² (16 × the pixels)" "$growth" "×" "bmptoppm" \
    "$(awk -v a="$netpbm4" -v b="$netpbm1" 'BEGIN { printf "%.1f", a / b }')" "<=20"
  : "$bmp_ratio"
}

# --- The picture files at any size: one benchmark run, sizes interleaved -------------

files_json=
need_file_benchmarks() {
  [[ -n $files_json ]] && return 0
  local bench=$build/bench/paint13_bench
  [[ -x $bench ]] || die "no benchmarks at $bench (build the bench preset first)"
  files_json=$work/files.json
  # The saves go to the disk of the working folder (PAINT13_BENCH_DIR), as a user's would.
  "$bench" --benchmark_filter='^BM_(PicSaveLoad/1000/real_time|PicWriteFsyncFloor/1000/real_time|WritePic/(4000/4000|16000/4000)|DecodePicIntoColumns/(4000/4000|16000/4000)|DecodeBmpIntoColumnsSized/(4000/4000|16000/4000|4000/16000)|LoadBmpFileSized/(4000/4000|16000/4000|4000/16000)|PicSaveHeapPeak/16000/4000/iterations:1)$' \
    --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$files_json" 2>"$work/files.err" ||
    die "the picture-file benchmarks failed: $(cat "$work/files.err")"
}

# bench_field NAME FIELD: FIELD (cpu_time in ms, or a counter) of the
# median of benchmark NAME.
bench_field() {
  python3 - "$files_json" "$1" "$2" <<'PY'
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_name") == sys.argv[2] and b.get("aggregate_name") == "median":
        value = b[sys.argv[3]]
        if sys.argv[3] in ("cpu_time", "real_time"):
            value *= scale[b["time_unit"]]
        print("%.2f" % value)
        break
PY
}

figure_pic_save_load() {
  need_file_benchmarks
  row "PIC save + load, 1000 × 1000, CPU" "$(bench_field BM_PicSaveLoad/1000/real_time cpu_time)" ms \
    "write + fsync of the same bytes" "$(bench_field BM_PicWriteFsyncFloor/1000/real_time cpu_time)" "ratio<=2"
}

# growth_row WHAT SMALL LARGE PEER_WHAT TARGET: LARGE's CPU time over SMALL's.
growth_row() {
  local small large
  small=$(bench_field "$2" cpu_time)
  large=$(bench_field "$3" cpu_time)
  row "$1" "$large" ms "$4" "$small" "$5"
}

figure_pic_save_growth() {
  need_file_benchmarks
  growth_row "PIC encoder to a sink, 16000 × 4000" BM_WritePic/4000/4000 BM_WritePic/16000/4000 \
    "4000 × 4000 (¼ of the cells)" "times<=4.4"
}

figure_pic_load_growth() {
  need_file_benchmarks
  growth_row "PIC decoder into columns, 16000 × 4000" BM_DecodePicIntoColumns/4000/4000 \
    BM_DecodePicIntoColumns/16000/4000 "4000 × 4000 (¼ of the cells)" "times<=4.4"
}

figure_pic_save_heap() {
  need_file_benchmarks
  local name=BM_PicSaveHeapPeak/16000/4000/iterations:1 streamed canvas
  streamed=$(awk -v b="$(bench_field "$name" streamed_bytes)" 'BEGIN { printf "%.2f", b / 1048576 }')
  canvas=$(awk -v b="$(bench_field "$name" canvas_bytes)" 'BEGIN { printf "%.2f", b / 1048576 }')
  row "PIC encoder's heap beyond the canvas, 16000 × 4000" "$streamed" MiB "the canvas" "$canvas" "<=1"
}

figure_bmp_wide_vs_tall() {
  need_file_benchmarks
  growth_row "LoadBmpFile, 16000 × 4000" BM_LoadBmpFileSized/4000/16000 BM_LoadBmpFileSized/16000/4000 \
    "4000 × 16000 (the same cells)" "times<=1.15"
}

figure_bmp_decode_growth() {
  need_file_benchmarks
  growth_row "BMP decoder into columns, 16000 × 4000" BM_DecodeBmpIntoColumnsSized/4000/4000 \
    BM_DecodeBmpIntoColumnsSized/16000/4000 "4000 × 4000 (¼ of the cells)" "times<=4.4"
}

# With the new canvas's memory, which the C library's heap gives back to
# the system when the old canvas is freed and takes anew, page by page.
figure_bmp_load_file_growth() {
  need_file_benchmarks
  growth_row "LoadBmpFile, 16000 × 4000" BM_LoadBmpFileSized/4000/4000 BM_LoadBmpFileSized/16000/4000 \
    "4000 × 4000 (¼ of the cells)" "-"
}

# --- A PIC save's peak memory: the whole runner, with and without the save ------------

# peak_kib SCRIPT: the largest resident size of paint13-script running SCRIPT, in KiB.
peak_kib() {
  (cd "$work" && python3 -c '
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$build/paint13-script" "$1")
}

# A new 16000 × 4000 canvas (every cell 15: 4 bytes of text a cell) saved
# as PIC, against the same canvas not saved; the difference is what the
# save holds at its peak: the encoder's one block, as the text goes to the
# disk a piece at a time.
figure_pic_save_process_peak() {
  local new=$'key N\ntype 16000\nkey Enter\ntype 4000\nkey Enter\n' with without
  [[ -x $build/paint13-script ]] || die "no paint13-script in $build"
  printf '%skey E\n' "$new" >"$work/canvas.script"
  printf '%skey s\ntype big.pic\nkey Enter\nkey E\n' "$new" >"$work/save.script"
  without=$(peak_kib canvas.script) || die "the canvas alone failed"
  with=$(peak_kib save.script) || die "the save failed"
  [[ $(stat -c %s "$work/big.pic") -eq 256008013 ]] || die "the save wrote no whole file"
  rm -f "$work/big.pic"
  row "PIC save of a new 16000 × 4000 canvas: the runner's peak beyond the canvas" \
    "$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1f", (a - b) / 1024 }')" MiB \
    "the runner with the canvas alone" "$(awk -v b="$without" 'BEGIN { printf "%.1f", b / 1024 }')" "<=1"
}

# --- The runner's memory: a script of 1,000,000 commands beside one of 1,000 ----------

figure_script_memory() {
  local out=$work/script_memory.txt small large
  bash "$root/bench/script_memory.sh" "$build" >"$out" 2>"$work/script_memory.err" ||
    die "the runner's memory was not measured: $(cat "$work/script_memory.err")"
  small=$(awk '/^1000 commands/ { print $3 }' "$out")
  large=$(awk '/^1000000 commands/ { print $3 }' "$out")
  row "runner's peak memory, 1,000,000 commands" "$large" KiB "1,000 commands" "$small" "ratio<=1.2"
}

# --- The web page: its first frame against a minimal canvas page, one browser run ----

# shellcheck source=web_first_frame.sh
. "$root/bench/web_first_frame.sh"

# --- The movie: its size and the time to write it, beside gifsicle -O3 -----------------

# shellcheck source=movie_vs_gifsicle.sh
. "$root/bench/movie_vs_gifsicle.sh"

# --- The converter: pictures to PIC and BMP, beside ImageMagick's convert -remap ------

# shellcheck source=convert_vs_imagemagick.sh
. "$root/bench/convert_vs_imagemagick.sh"

# --- Run ------------------------------------------------------------------------------

(($# > 0)) && FIGURES=("$@")
for figure in "${FIGURES[@]}"; do
  declare -F "figure_$figure" >/dev/null || die "no figure named $figure (known: ${ALL_FIGURES[*]})"
  "figure_$figure"
done

print_figures
exit "$failed"
