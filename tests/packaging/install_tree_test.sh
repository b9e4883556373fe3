#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` and
# looks for every file an installed paint13 has, each where desktops, man
# and bash-completion look for it.
#
#   install_tree_test.sh BUILD_DIR APP_ID VERSION WITH_WINDOW(ON|OFF)
set -u

build=${1:?usage: install_tree_test.sh BUILD_DIR APP_ID VERSION WITH_WINDOW}
app_id=${2:?}
version=${3:?}
with_window=${4:?}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAIL: cmake --install $build --prefix $prefix failed" >&2
  exit 1
fi
rm -f "$prefix.log"

programs=(paint13-script paint13-convert)
[[ $with_window == ON ]] && programs+=(paint13)

expected=(
  "share/applications/$app_id.desktop"
  "share/mime/packages/paint13.xml"
  "share/thumbnailers/paint13.thumbnailer"
  "share/metainfo/$app_id.metainfo.xml"
  "share/doc/paint13/copyright"
  "share/doc/paint13/changelog.gz"
)
for size in 16 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  expected+=("share/icons/hicolor/${size}x${size}/mimetypes/image-x-paint13-pic.png")
done
# Each program with its manual page and its bash completion.
for program in "${programs[@]}"; do
  expected+=("bin/$program" "share/man/man1/$program.1.gz" "share/bash-completion/completions/$program")
done

for file in "${expected[@]}"; do
  [[ -s $prefix/$file ]] || fail "$file is not installed (or is empty)"
done

# The programs run from the prefix and tell the project's version.
for program in "${programs[@]}"; do
  [[ -x $prefix/bin/$program ]] || continue
  got=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version 2>&1)
  [[ $got == "$program $version" ]] || fail "$program --version says '$got', not '$program $version'"
done

# The manual pages and completions installed are those the build wrote
# from the programs' tables of options.
for program in "${programs[@]}"; do
  for pair in "share/man/man1/$program.1.gz packaging/man/$program.1.gz" \
    "share/bash-completion/completions/$program packaging/bash-completion/$program"; do
    read -r installed written <<<"$pair"
    [[ -s $prefix/$installed ]] || continue
    cmp -s "$prefix/$installed" "$build/$written" || fail "$installed is not the build's $written"
  done
done

# Each icon is an 8-bit indexed PNG of its folder's size: the signature,
# then IHDR with the width and the height (big-endian), bit depth 8 and
# colour type 3.
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [[ -s $png ]] || continue
  read -r -a header < <(od -An -v -tu1 -N26 "$png" | tr -s ' \n' '  ')
  signature="${header[*]:0:8}"
  [[ $signature == "137 80 78 71 13 10 26 10" ]] || fail "${size}x${size} icon is not a PNG"
  width=$(((header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19]))
  height=$(((header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23]))
  [[ $width == "$size" && $height == "$size" ]] ||
    fail "${size}x${size} icon is $width x $height"
  [[ ${header[24]} == 8 && ${header[25]} == 3 ]] ||
    fail "${size}x${size} icon has bit depth ${header[24]}, colour type ${header[25]}, not 8 and 3 (indexed)"
done

gzipped=(share/doc/paint13/changelog.gz)
for program in "${programs[@]}"; do gzipped+=("share/man/man1/$program.1.gz"); done
for gz in "${gzipped[@]}"; do
  [[ -s $prefix/$gz ]] && ! gzip -t "$prefix/$gz" 2>/dev/null && fail "$gz is not a gzip file"
done
if [[ -s $prefix/share/doc/paint13/changelog.gz ]]; then
  first=$(gzip -dc "$prefix/share/doc/paint13/changelog.gz" | head -n 1)
  [[ $first == "paint13 ($version) unstable; urgency=medium" ]] ||
    fail "the changelog's first line is '$first', not the entry of $version"
fi

# What the desktop entry promises: the program it starts with a file, its
# menus, the picture types it opens and an installed icon.
desktop=$prefix/share/applications/$app_id.desktop
if [[ -s $desktop ]]; then
  for line in "Exec=paint13 %f" "Icon=$app_id" "Type=Application" \
    "Categories=Graphics;2DGraphics;RasterGraphics;"; do
    grep -qxF -- "$line" "$desktop" || fail "the desktop entry lacks the line '$line'"
  done
fi

# It opens every picture type the programs read: PIC and BMP, and those
# with colours of their own.
if [[ -s $desktop ]]; then
  mime_line=$(sed -n 's/^MimeType=//p' "$desktop")
  for type in image/x-paint13-pic image/bmp image/png image/gif image/jpeg image/webp image/x-tga \
    image/x-portable-bitmap image/x-portable-graymap image/x-portable-pixmap \
    image/x-portable-anymap image/x-portable-arbitrarymap; do
    [[ ";$mime_line" == *";$type;"* ]] || fail "the desktop entry's MimeType lacks $type"
  done
fi

# The metainfo names the version of this build.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
if [[ -s $metainfo ]]; then
  grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
  grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
fi

# The MIME type is accepted by the shared MIME database: built from the
# installed package file alone, it knows *.pic and the type's magic.
if command -v update-mime-database >/dev/null 2>&1 && [[ -s $prefix/share/mime/packages/paint13.xml ]]; then
  mime=$prefix/check/mime
  mkdir -p "$mime/packages"
  cp "$prefix/share/mime/packages/paint13.xml" "$mime/packages/"
  if ! out=$(XDG_DATA_HOME=$prefix/check XDG_DATA_DIRS=$prefix/check update-mime-database "$mime" 2>&1) ||
    [[ -n $out ]]; then
    fail "update-mime-database does not take the MIME type: $out"
  fi
  [[ -s $mime/image/x-paint13-pic.xml ]] || fail "the database has no image/x-paint13-pic"
  grep -q ':image/x-paint13-pic:\*\.pic' "$mime/globs2" 2>/dev/null ||
    fail "the database does not map *.pic to image/x-paint13-pic"
  grep -qa 'image/x-paint13-pic' "$mime/magic" 2>/dev/null || fail "the database has no magic for PIC"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree: ${#expected[@]} files found under the prefix"
