#!/bin/sh
# The layers of CONTRIBUTING.md, checked on the sources: each folder
# includes only the project folders its row of the table allows, no
# front end includes another, and the icon tool in packaging/ keeps to the
# PIC reader and the front ends' common part.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
failed=0

# check FOLDER ALLOWED...: every project include in FOLDER names one of ALLOWED.
check() {
  folder=$1
  shift
  pattern=$(printf '%s|' "$@")
  pattern=${pattern%|}
  bad=$(grep -rnE '#include "[A-Za-z0-9_]+/' "$root/$folder" --include='*.cpp' --include='*.h' |
    grep -vE "#include \"($pattern)/" || true)
  if [ -n "$bad" ]; then
    echo "FAIL: $folder includes outside its layer ($*):"
    echo "$bad" | sed "s#$root/##"
    failed=1
  fi
}

check platform platform
check GMODE_13 GMODE_13 platform
check picture_files picture_files GMODE_13 platform
check editor editor picture_files GMODE_13 platform
check frontends/common 'frontends/common' picture_files GMODE_13 platform
check frontends/program 'frontends/program' 'frontends/common' editor picture_files GMODE_13 platform
for frontend in sdl script web; do
  check "frontends/$frontend" "frontends/$frontend" 'frontends/program' 'frontends/common' editor picture_files GMODE_13 platform
done
# The converter runs no editor: the picture files and the common part only.
check frontends/convert 'frontends/convert' 'frontends/common' picture_files GMODE_13 platform
check packaging packaging 'frontends/common' picture_files GMODE_13 platform

[ "$failed" -eq 0 ] && echo "layering: every folder keeps to its layer"
exit "$failed"
