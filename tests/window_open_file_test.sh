#!/usr/bin/env bash
# The real window under a virtual X server, started with a picture to
# open: `paint13 FILE` shows that picture, whether FILE lies inside the
# working folder (typed relative to it) or outside (typed from the root,
# here ~/Pictures/grün.bmp with a UTF-8 name), and whatever format its
# extension names (Tab switches to BMP first); and pictures that the editor
# does not read itself, converted into the screen's colours.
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
  # Then, when asked, what the test does with the picture shown.
  [[ -n $found && -n ${after_shown:-} ]] && "$after_shown" "$window"
  python3 "$here/window_close_request.py" "$window" || fail "$what: could not ask the window to close"
  expect_clean_exit "its window was closed ($what)"
}

show_picture "a PIC file inside the working folder" sub/Cross.PIC
HOME=$work/home
show_picture "a BMP file with a UTF-8 name outside the working folder" ~/Pictures/grün.bmp
show_picture "a name after --" -- ../home/Pictures/grün.bmp

# Pictures with colours of their own, made from the same six pixels at full
# levels: each takes the screen's nearest colour (40, 48, 32, 0, 15, 40),
# which the window shows as the PIC above. A PAM's pixel with alpha below
# 128 takes colour 0 (black) whatever its colour.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf 'P6\n3 2\n255\n\377\000\000\000\377\000\000\000\377\000\000\000\377\377\377\377\000\000' \
  >"$work/run/cross.ppm"
printf 'P7\nWIDTH 3\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' >"$work/run/cross.pam"
printf '\377\000\000\377\000\377\000\377\000\000\377\377\377\377\377\020\377\377\377\377\377\000\000\377' \
  >>"$work/run/cross.pam"
show_picture "a PPM" cross.ppm
show_picture "a PAM with a transparent pixel" cross.pam
if command -v convert >/dev/null 2>&1 && convert -version 2>/dev/null | grep -q ImageMagick; then
  for format in png:png gif:gif webp:webp bmp:BMP3 bmp32:BMP; do
    name=${format%%:*}
    coder=${format#*:}
    options=()
    [[ $name == webp ]] && options=(-define webp:lossless=true)
    [[ $name == bmp ]] && options=(-type TrueColor)
    convert "$work/run/cross.ppm" "${options[@]}" "$coder:$work/run/cross-$name.${name%32}" ||
      fail "ImageMagick could not write cross-$name"
    show_picture "a $name made by ImageMagick" "cross-$name.${name%32}"
  done
  convert "$work/run/cross.pam" "PNG32:$work/run/alpha.png" || fail "ImageMagick could not write alpha.png"
  show_picture "a PNG with a transparent pixel" alpha.png
else
  echo "window open file test: ImageMagick's convert is missing; its formats are not tried" >&2
fi
# A picture opened from a folder makes it the working folder: a save with
# only a name typed lands beside the picture, and holds the cells the
# colour rule gave it (the PIC above).
save_beside() {
  # The copy was loaded as a BMP: Tab selects PIC again.
  xdotool key --window "$1" Tab
  xdotool key --window "$1" s
  xdotool type --window "$1" saved.pic
  xdotool key --window "$1" Return
  for _ in $(seq 100); do
    [[ -s $work/run/sub/saved.pic ]] && break
    sleep 0.1
  done
  cmp -s "$work/run/sub/saved.pic" "$work/run/sub/Cross.PIC" ||
    fail "the save after opening sub/cross.ppm is not sub/saved.pic with its cells"
}
cp "$work/run/cross.ppm" "$work/run/sub/cross.ppm"
after_shown=save_beside
show_picture "a PPM in a folder, then saved" sub/cross.ppm
after_shown=

# A TGA from netpbm (ImageMagick 6 writes its rows top first under a header
# that says bottom first).
if command -v ppmtotga >/dev/null 2>&1; then
  ppmtotga -rgb -norle "$work/run/cross.ppm" >"$work/run/cross.tga" 2>/dev/null ||
    fail "ppmtotga could not write cross.tga"
  show_picture "a TGA made by netpbm" cross.tga
fi

echo "window open file test: passed"
