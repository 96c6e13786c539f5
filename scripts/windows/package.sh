#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program as users get it, from a build of preset "windows":
#   build-windows/Talvorn-1.3.11.26-portable.zip   the installed folder, to unpack anywhere
#   build-windows/Talvorn-Setup-1.3.11.26.exe      the installer (NSIS)
# Builds first (cmake --build), then lays out the folder with deploy.sh and writes
# the notices (LIZENZHINWEISE.txt, the installer's licence page) from
# assets/licenses/components.json; fails when a shipped DLL has no entry there.
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${TALVORN_WINDOWS_BUILD:-$REPO/build-windows}
cd "$REPO"
[ -f "$BUILD/CMakeCache.txt" ] || cmake --preset windows >/dev/null
cmake --build "$BUILD" -j "${TALVORN_WINDOWS_JOBS:-4}" --target talvorn

VERSION=$(sed -n 's/^project(talvorn VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
BUILD_NUMBER=$(sed -n 's/^set(TALVORN_BUILD_NUMBER \([0-9]*\))/\1/p' CMakeLists.txt)
FULL=$VERSION.$BUILD_NUMBER
STAGE=$BUILD/Talvorn
bash scripts/windows/deploy.sh "$BUILD" "$STAGE" >/dev/null
[ -f "$REPO/LICENSE" ] || { echo "LICENSE fehlt im Repository" >&2; exit 1; }
# The notices from the component list; stops here when a shipped DLL has no entry.
INSTALLER_LICENCE=$BUILD/installer-licence.txt
python3 scripts/windows/notices.py "$STAGE" "$REPO/LICENSE" "$STAGE/LIZENZHINWEISE.txt" "$INSTALLER_LICENCE" ||
  { echo "Lizenzhinweise unvollständig: assets/licenses/components.json ergänzen" >&2; exit 1; }

ZIP=$BUILD/Talvorn-$FULL-portable.zip
rm -f "$ZIP"
(cd "$BUILD" && zip -qr9 "$ZIP" Talvorn)

# The installer's file list and its exact reverse for the uninstaller.
FILES=$BUILD/installer-files.nsh
UNFILES=$BUILD/installer-unfiles.nsh
win() { printf '%s' "$1" | tr '/' '\\'; }
: >"$FILES"
: >"$UNFILES"
(cd "$STAGE" && find . -mindepth 1 -type d | sed 's|^\./||' | sort) | while IFS= read -r d; do
  echo "CreateDirectory \"\$INSTDIR\\$(win "$d")\"" >>"$FILES"
done
(cd "$STAGE" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r f; do
  dir=$(dirname "$f")
  if [ "$dir" = . ]; then out='$INSTDIR'; else out="\$INSTDIR\\$(win "$dir")"; fi
  echo "SetOutPath \"$out\"" >>"$FILES"
  echo "File \"$STAGE/$f\"" >>"$FILES"
  echo "Delete \"\$INSTDIR\\$(win "$f")\"" >>"$UNFILES"
done
echo 'SetOutPath "$INSTDIR"' >>"$FILES"
(cd "$STAGE" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while IFS= read -r d; do
  echo "RMDir \"\$INSTDIR\\$(win "$d")\"" >>"$UNFILES"
done

SETUP=$BUILD/Talvorn-Setup-$FULL.exe
makensis -V2 -DSTAGE="$STAGE" -DOUTFILE="$SETUP" -DVERSION="$FULL" -DLICENSE="$INSTALLER_LICENCE" \
  -DICON="$REPO/assets/icons/app_icon.ico" -DFILES="$FILES" -DUNFILES="$UNFILES" \
  scripts/windows/installer.nsi
ls -l "$ZIP" "$SETUP"
