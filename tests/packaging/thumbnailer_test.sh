#!/usr/bin/env bash
# The thumbnailer as a file manager runs it: its Exec line, with %s the
# size asked, %i the picture and %o the thumbnail to write, run with the
# build's programs first on the PATH, gives a PNG whose longer side is the
# size asked and whose other side is in proportion (rounded down, at least
# 1); it names the PIC type of the MIME package and a program that exists.
#
#   thumbnailer_test.sh THUMBNAILER MIME_XML PROGRAM_DIR
set -u

usage="usage: thumbnailer_test.sh THUMBNAILER MIME_XML PROGRAM_DIR"
thumbnailer=${1:?$usage}
mime_xml=${2:?$usage}
dir=${3:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

field() { sed -n "s/^$1=//p" "$thumbnailer"; }
[[ $(head -n 1 "$thumbnailer") == "[Thumbnailer Entry]" ]] || fail "the file does not begin with [Thumbnailer Entry]"
exec_line=$(field Exec)
try_exec=$(field TryExec)
mime_types=$(field MimeType)
[[ -x $dir/$try_exec ]] || fail "TryExec names '$try_exec', which the build does not make"
[[ $exec_line == "$try_exec "* ]] || fail "Exec does not start with the TryExec program: $exec_line"
# Every type it names is one of the MIME package's.
IFS=';' read -r -a types <<<"$mime_types"
[[ ${#types[@]} -gt 0 ]] || fail "the thumbnailer names no MIME type"
for type in "${types[@]}"; do
  grep -qF "<mime-type type=\"$type\">" "$mime_xml" || fail "MimeType $type is not in $mime_xml"
done

# A PIC of WIDTH x HEIGHT cells, each (x * 7 + y * 13) % 256.
pic() {
  local width=$1 height=$2 x y
  printf '%d\r\n%d\r\n' "$width" "$height"
  for ((y = 0; y < height; ++y)); do
    for ((x = 0; x < width; ++x)); do printf '%d  ' $(((x * 7 + y * 13) % 256)); done
    printf '\r\n'
  done
}

# thumbnail NAME WIDTH HEIGHT SIZE: the Exec line on a PIC of that size,
# its name with a blank in it as file managers hand them over.
thumbnail() {
  local name=$1 width=$2 height=$3 size=$4
  local in="$work/$name picture.pic" out="$work/$name-thumbnail.png"
  pic "$width" "$height" >"$in"
  local -a argv
  read -r -a argv <<<"$exec_line"
  local -a command=()
  local arg
  for arg in "${argv[@]}"; do
    case $arg in
      %s) command+=("$size") ;;
      %i) command+=("$in") ;;
      %o) command+=("$out") ;;
      %u) command+=("file://$in") ;;
      *) command+=("$arg") ;;
    esac
  done
  if ! PATH="$dir:$PATH" "${command[@]}" 2>"$work/$name.err"; then
    fail "$name: the thumbnailer failed: $(cat "$work/$name.err")"
    return
  fi
  local long=$width short=$height
  ((height > width)) && long=$height short=$width
  local other=$((short * size / long))
  ((other < 1)) && other=1
  local want_width=$size want_height=$other
  ((height > width)) && want_width=$other want_height=$size
  local -a header
  read -r -a header < <(od -An -v -tu1 -N26 "$out" | tr -s ' \n' '  ')
  [[ "${header[*]:0:8}" == "137 80 78 71 13 10 26 10" ]] || { fail "$name: the thumbnail is no PNG"; return; }
  local got_width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
  local got_height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
  [[ $got_width == "$want_width" && $got_height == "$want_height" ]] ||
    fail "$name: asked for $size, the thumbnail of $width x $height is $got_width x $got_height, not $want_width x $want_height"
}

thumbnail enlarged 37 11 128
thumbnail reduced 400 300 256
thumbnail tall 30 500 128
thumbnail square 64 64 256
thumbnail tiny 1 1 128

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "thumbnailer: its command line gave PNGs of the sizes asked"
