#!/usr/bin/env bash
# The real window under a virtual X server, started with a picture to
# open: `paint13 FILE` shows that picture, whether FILE lies inside the
# working folder (typed relative to it) or outside (typed from the root,
# here ~/Pictures/grün.bmp with a UTF-8 name), and whatever format its
# extension names (Tab switches to BMP first).
#
#   window_open_file_test.sh PAINT13
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -u

paint13=$(realpath "${1:?usage: window_open_file_test.sh PAINT13}")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=support/virtual_display.sh
. "$here/support/virtual_display.sh"
skip_without "Xvfb, xdotool, xwd (x11-apps) and python3" Xvfb xdotool xwd python3

need_virtual_display

suppress_system_leaks

# Two pictures of 3 x 2 cells: red, green, blue over black, white, red
# (colours 40, 48, 32 over 0, 15, 40 of the adapter's default palette).
mkdir -p "$work/run/sub" "$work/home/Pictures"
printf '3\r\n2\r\n40  48  32  \r\n0  15  40  \r\n' >"$work/run/sub/Cross.PIC"
python3 - "$work/home/Pictures/grün.bmp" <<'PYTHON'
import struct, sys
# An uncompressed 8-bit BMP, rows bottom-up padded to 4 bytes, with a
# colour table whose entries 1-3 are pure red, green and blue.
rows = [[1, 2, 3], [0, 4, 1]]  # top row first
table = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
table += [(0, 0, 0)] * (256 - len(table))
stride = (len(rows[0]) + 3) // 4 * 4
pixels = b"".join(bytes(r) + bytes(stride - len(r)) for r in reversed(rows))
colours = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in table)
info = struct.pack("<IiiHHIIiiII", 40, len(rows[0]), len(rows), 1, 8, 0, len(pixels), 0, 0, 256, 0)
head = struct.pack("<2sIHHI", b"BM", 14 + 40 + 1024 + len(pixels), 0, 0, 14 + 40 + 1024)
with open(sys.argv[1], "wb") as f:
    f.write(head + info + colours + pixels)
PYTHON

# show_picture WHAT ARGS...: runs paint13 --scale 2 ARGS in $work/run and
# waits until the window shows the 3 x 2 picture; then closes it.
show_picture() {
  local what=$1
  shift
  (cd "$work/run" && exec "$paint13" --scale 2 "$@") >"$work/app.out" 2>"$work/app.err" </dev/null &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --class '^paint13$' 2>/dev/null | head -n1)
  [[ -n $window ]] || fail "$what: no window of class paint13 appeared"
  # Keeps the pointer (drawn over the frame) clear of the cells looked at.
  xdotool mousemove --window "$window" 639 399
  # Cell (cx, cy) is the 3 x 3 square at frame pixels (4cx, 4cy); the
  # start canvas has 20 x 20 white cells, so a black fourth column and
  # third row show that the picture replaced it.
  local found=
  for _ in $(seq 100); do
    if xwd -id "$window" -silent >"$work/shot.xwd" 2>"$work/xwd.err" &&
      python3 "$here/window_screenshot_check.py" "$work/shot.xwd" \
        --expect 0,0,3,3=ff0000 --expect 4,0,3,3=00ff00 --expect 8,0,3,3=0000ff \
        --expect 0,4,3,3=000000 --expect 4,4,3,3=ffffff --expect 8,4,3,3=ff0000 \
        --expect 12,0,3,3=000000 --expect 0,8,3,3=000000 2>"$work/check.err"; then
      found=yes
      break
    fi
    kill -0 "$app_pid" 2>/dev/null || fail "$what: paint13 ended before showing the picture"
    sleep 0.1
  done
  [[ -n $found ]] || { cat "$work/check.err" >&2; fail "$what: the picture did not show"; }
  python3 "$here/window_close_request.py" "$window" || fail "$what: could not ask the window to close"
  expect_clean_exit "its window was closed ($what)"
}

show_picture "a PIC file inside the working folder" sub/Cross.PIC
HOME=$work/home
show_picture "a BMP file with a UTF-8 name outside the working folder" ~/Pictures/grün.bmp
show_picture "a name after --" -- ../home/Pictures/grün.bmp

echo "window open file test: passed"
