#!/usr/bin/env bash
# The movie (paint13-script --movie) beside gifsicle -O3, in one run: the
# movie's size against gifsicle -O3 of the same movie (held to at most
# 1.3), and the time paint13-script takes to write it (the CPU time of the
# run with --movie less the run without) against gifsicle -O3's time to
# optimise the same frames from the form the movie had before it marked
# unchanged pixels (one rectangle a frame, no transparent index:
# bench/bounding_rect_movie.c writes it from the movie), held to at most
# 0.2. Sessions from bench/movie_session.py: painting sessions of 1,001 and
# 3,875 frames and a mixed one of 10,000 events (its time shown for
# comparison only: most of it is the screen compared at each of its
# 59,115 polls). CPU times are medians of
# RUNS runs (default 5) after a warm-up, the two runs of the runner taken
# in turn.
#
#   bench/movie_vs_gifsicle.sh [BUILD_DIR]
#
# BUILD_DIR holds paint13-script (default build-bench). Needs gifsicle, cc
# and giflib's header, and python3. Prints a Markdown table; exits 1 when a
# target does not hold.
#
# Sourced by a script that keeps a table of figures (one `row WHAT VALUE
# UNIT PEER_NAME PEER_VALUE TARGET` per figure, as bench/side_by_side.sh
# does, with `work`, a scratch folder, and `build`), it only defines the
# figure_movie_* functions.
set -u

movie_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
movie_runs=${MOVIE_RUNS:-5}

# measure_movie NAME KIND EVENTS SEED: sets NAME_frames, NAME_bytes (the
# movie), NAME_o3_bytes (gifsicle -O3 of it), NAME_before_bytes (one
# rectangle a frame) and NAME_before_o3_bytes, NAME_write_ms,
# NAME_o3_ms (gifsicle -O3 of the movie) and NAME_before_o3_ms.
measure_movie() {
  local name=$1 kind=$2 events=$3 seed=$4 dir=$work/movie_$1 out
  mkdir -p "$dir" || return 1
  python3 "$movie_root/bench/movie_session.py" "$kind" "$events" "$seed" "$dir/session.script" || return 1
  out=$(python3 - "$build/paint13-script" "$work/bounding_rect_movie" "$dir" "$movie_runs" <<'PY'
import os, statistics, subprocess, sys

runner, rewrite, folder, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
script = os.path.join(folder, "session.script")
movie = os.path.join(folder, "movie.gif")
before = os.path.join(folder, "before.gif")

def cpu_ms(command):
    """CPU time (user and system) of one run of command, in ms."""
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen(command, cwd=folder, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        err = child.stderr.read().decode(errors="replace")
        child.stderr.close()
    if status != 0:
        sys.exit("%s failed: %s" % (" ".join(command), err))
    return (usage.ru_utime + usage.ru_stime) * 1000.0

with_movie = [runner, "--movie", movie, script]
without = [runner, script]
cpu_ms(with_movie)
cpu_ms(without)
writes = []
for _ in range(runs):
    writes.append(cpu_ms(with_movie) - cpu_ms(without))
frames = subprocess.run([rewrite, movie, before], check=True, capture_output=True,
                        text=True).stdout.split()[0]

def o3_ms(gif):
    out = os.path.join(folder, "o3.gif")
    command = ["gifsicle", "-O3", gif, "-o", out]
    cpu_ms(command)
    ms = statistics.median(cpu_ms(command) for _ in range(runs))
    return ms, os.path.getsize(out)

o3, o3_bytes = o3_ms(movie)
before_o3, before_o3_bytes = o3_ms(before)
print(frames, os.path.getsize(movie), o3_bytes, os.path.getsize(before), before_o3_bytes,
      "%.1f" % statistics.median(writes), "%.1f" % o3, "%.1f" % before_o3)
PY
  ) || return 1
  read -r "${name}_frames" "${name}_bytes" "${name}_o3_bytes" "${name}_before_bytes" \
    "${name}_before_o3_bytes" "${name}_write_ms" "${name}_o3_ms" "${name}_before_o3_ms" <<<"$out"
}

movie_measured=
need_movie() {
  [[ -n $movie_measured ]] && return 0
  [[ -x $build/paint13-script ]] || { echo "movie: no paint13-script in $build" >&2; return 1; }
  command -v gifsicle >/dev/null || { echo "movie: gifsicle is not installed" >&2; return 1; }
  cc -O2 "$movie_root/bench/bounding_rect_movie.c" -lgif -o "$work/bounding_rect_movie" ||
    { echo "movie: cannot build bench/bounding_rect_movie.c" >&2; return 1; }
  measure_movie painting painting 1027 7 || return 1
  measure_movie painting_long painting 3970 7 || return 1
  measure_movie mixed mixed 10000 13 || return 1
  movie_measured=yes
}

kb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1000 }'; }

# movie_rows NAME WHAT TIME_TARGET: the size and time rows of one session.
movie_rows() {
  local name=$1 what=$2 time_target=$3 frames bytes o3 before before_o3 write o3_ms before_o3_ms
  frames=${name}_frames bytes=${name}_bytes o3=${name}_o3_bytes before=${name}_before_bytes
  before_o3=${name}_before_o3_bytes write=${name}_write_ms o3_ms=${name}_o3_ms
  before_o3_ms=${name}_before_o3_ms
  row "movie of $what (${!frames} frames), size" "$(kb "${!bytes}")" KB \
    "gifsicle -O3 of it" "$(kb "${!o3}")" "ratio<=1.3"
  row "the same, one rectangle a frame as before" "$(kb "${!before}")" KB \
    "gifsicle -O3 of it" "$(kb "${!before_o3}")" "-"
  row "writing it (CPU, the run with --movie less without)" "${!write}" ms \
    "gifsicle -O3 of it as before" "${!before_o3_ms}" "$time_target"
  row "the same" "${!write}" ms "gifsicle -O3 of it" "${!o3_ms}" "-"
}

figure_movie_painting() {
  need_movie || return 1
  movie_rows painting "a painting session" "ratio<=0.2"
}

figure_movie_painting_long() {
  need_movie || return 1
  movie_rows painting_long "a longer painting session" "ratio<=0.2"
}

figure_movie_mixed() {
  need_movie || return 1
  # Its 59,115 polls, at each of which the screen is compared, take most
  # of the writing: its time is shown for comparison only.
  movie_rows mixed "a mixed session of 10,000 events" -
}

# Run on its own: the figures in a table of their own.
if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  build=${1:-$movie_root/build-bench}
  [[ $build = /* ]] || build=$PWD/$build
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # shellcheck source=figure_table.sh
  . "$movie_root/bench/figure_table.sh"
  figure_movie_painting || exit 1
  figure_movie_painting_long || exit 1
  figure_movie_mixed || exit 1
  print_figures
  exit "$failed"
fi
