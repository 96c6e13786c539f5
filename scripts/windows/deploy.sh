#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out the installed shape of the Windows program from a build of preset
# "windows": talvorn.exe, harnex.dll, data\assets\..., the Qt plug-ins the
# program loads and every DLL the executables and plug-ins import, found in the
# cross prefix and in the MinGW runtime.
#
#   bash scripts/windows/deploy.sh [BUILD_DIR [DEST]]   (default build-windows, BUILD_DIR/Talvorn)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${1:-$REPO/build-windows}
DEST=${2:-$BUILD/Talvorn}
PREFIX=$(bash "$REPO/scripts/windows/toolchain.sh" --print-prefix)
TRIPLE=x86_64-w64-mingw32

rm -rf "$DEST"
cmake --install "$BUILD" --prefix "$DEST" --strip >/dev/null

# Plug-ins: the window system, the native style, the image formats the assets
# use, and TLS through Windows' own Schannel.
plugin() { # FOLDER NAME
  local src=$PREFIX/plugins/$1/$2.dll
  if [ -f "$src" ]; then
    mkdir -p "$DEST/$1"
    cp "$src" "$DEST/$1/"
  fi
}
plugin platforms qwindows
plugin styles qwindowsvistastyle
plugin imageformats qico
plugin imageformats qjpeg
plugin imageformats qgif
plugin tls qschannelbackend
plugin networkinformation qnetworklistmanager
[ -f "$DEST/platforms/qwindows.dll" ] || { echo "qwindows.dll missing in $PREFIX/plugins" >&2; exit 1; }

# Qt's German texts: without a qt.conf, Qt's prefix is the program's folder.
[ -f "$PREFIX/translations/qtbase_de.qm" ] ||
  { echo "qtbase_de.qm missing in $PREFIX/translations (bash scripts/windows/toolchain.sh)" >&2; exit 1; }
mkdir -p "$DEST/translations"
cp "$PREFIX/translations/qtbase_de.qm" "$DEST/translations/"

# Where imported DLLs are looked for; anything not found there is a system DLL.
GCC_DIR=$(dirname "$($TRIPLE-gcc-posix -print-libgcc-file-name)")
SEARCH=("$PREFIX/bin" "$PREFIX/lib" "$GCC_DIR" "/usr/$TRIPLE/lib")

imports() { $TRIPLE-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
find_dll() {
  local d
  for d in "${SEARCH[@]}"; do
    # Windows compares DLL names without case.
    local hit
    hit=$(find "$d" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    if [ -n "$hit" ]; then
      echo "$hit"
      return
    fi
  done
}

# Until nothing new turns up: every import of every binary in the tree whose
# DLL is ours goes beside talvorn.exe.
changed=1
while [ $changed -eq 1 ]; do
  changed=0
  while IFS= read -r -d '' bin; do
    while IFS= read -r dll; do
      [ -e "$DEST/$dll" ] && continue
      src=$(find_dll "$dll")
      [ -n "$src" ] || continue
      cp "$src" "$DEST/$dll"
      $TRIPLE-strip --strip-unneeded "$DEST/$dll" 2>/dev/null || true
      changed=1
    done < <(imports "$bin")
  done < <(find "$DEST" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
done

# The program's own licence at the top; the others are among the assets.
if [ -f "$REPO/LICENSE" ]; then cp "$REPO/LICENSE" "$DEST/LICENSE.txt"; fi
echo "$DEST"
