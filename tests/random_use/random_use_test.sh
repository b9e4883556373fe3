#!/bin/sh
# Random use: a long seeded session for the headless runner, with files of
# every kind to save onto and load from. The runner must end normally (no
# crash, leak, stall or sanitizer report), and the screen at the end must be
# the one a fresh redraw of the final canvas gives.
#
#   random_use_test.sh RUNNER [SEED] [EVENTS]
#
# The seed is printed; pass it again to replay a failure. PAINT13_RUNNER_WRAPPER,
# when set, is a command the runner is started under (valgrind, say).
set -eu
runner=$1
seed=${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
events=${3:-100000}
here=$(cd "$(dirname "$0")" && pwd)
data=$here/../data/random_use

work=$(mktemp -d "${TMPDIR:-/tmp}/paint13-random.XXXXXX")
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cp "$data"/* "$work"/
cp "$data"/.hidden.pic "$work"/
mkdir "$work/folder"
cp "$data/picture.pic" "$work/unreadable.pic"
chmod 000 "$work/unreadable.pic"
cp "$data/picture.pic" "$work/readonly.pic"
chmod 444 "$work/readonly.pic"

echo "random use: seed $seed, $events events"
python3 "$here/make_script.py" "$seed" "$events" "$work/session.script"
cd "$work"
status=0
# shellcheck disable=SC2086
${PAINT13_RUNNER_WRAPPER:-} "$runner" session.script 2>runner.err || status=$?
cat runner.err >&2
if [ "$status" -ne 0 ]; then
  echo "random use: runner exited with $status (seed $seed)" >&2
  exit 1
fi
if grep -q '^script: editor ended' runner.err; then
  echo "random use: the editor ended before the script did (seed $seed): $(grep -m1 '^script: editor ended' runner.err)" >&2
  exit 1
fi
if ! cmp -s final_drawn.bin final_redrawn.bin; then
  echo "random use: the final screen differs from a fresh redraw of the canvas (seed $seed)" >&2
  cmp final_drawn.bin final_redrawn.bin | head -1 >&2 || true
  exit 1
fi
echo "random use: passed (seed $seed)"
