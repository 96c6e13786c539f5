# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the Windows scripts: a private Wine prefix and the environment the
# Windows programs of the build need (DLLs of the cross prefix on the path, Qt's
# plug-ins, the offscreen platform, SDL's disk audio driver).
export WINE=${TALVORN_WINE:-/usr/lib/wine/wine64}
[ -x "$WINE" ] || { echo "wine64 fehlt: bash scripts/windows/install-deps.sh" >&2; exit 1; }
TALVORN_WINDOWS_PREFIX=$(bash "$REPO/scripts/windows/toolchain.sh" --print-prefix)
export WINEPREFIX=${TALVORN_WINEPREFIX:-$BUILD/wine-prefix}
export WINEARCH=win64
# Wine links the prefix's Documents to the Unix home's: keep it in the build.
export HOME=${TALVORN_WINE_HOME:-$BUILD/wine-home}
mkdir -p "$HOME"
# No Mono or Gecko download prompts, no debug noise.
export WINEDLLOVERRIDES="mscoree,mshtml=d;winemenubuilder.exe=d"
export WINEDEBUG=${WINEDEBUG:--all}

winpath() { printf 'Z:%s' "$1" | tr '/' '\\'; }
wine_version() { "$WINE" --version 2>/dev/null || echo wine; }

gcc_runtime_dir=$(dirname "$(x86_64-w64-mingw32-gcc-posix -print-libgcc-file-name)")
export WINEPATH="$(winpath "$TALVORN_WINDOWS_PREFIX/bin");$(winpath "$TALVORN_WINDOWS_PREFIX/lib");$(winpath "$gcc_runtime_dir");$(winpath /usr/x86_64-w64-mingw32/lib);$(winpath "$BUILD")"
# Wine hands no QT_* variable of the Unix side to Windows programs: these go
# into the prefix's own environment (the registry) where suites need them.
qt_environment() { # on|off
  local key='HKCU\Environment'
  if [ "$1" = on ]; then
    "$WINE" reg add "$key" /v QT_PLUGIN_PATH /d "$(winpath "$TALVORN_WINDOWS_PREFIX/plugins")" /f >/dev/null 2>&1
    "$WINE" reg add "$key" /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
    # The offscreen platform on Windows reads fonts only from one folder (Qt's
    # lib/fonts by default), not from the system, and falls back to its first
    # family: give it only the sans-serif face the Linux suites get through
    # fontconfig, so sizes and line breaks mean the same on both.
    local fonts=$BUILD/wine-fonts
    rm -rf "$fonts" && mkdir -p "$fonts"
    ln -s /usr/share/fonts/truetype/dejavu/DejaVuSans{,-Bold,-Oblique,-BoldOblique}.ttf "$fonts/"
    "$WINE" reg add "$key" /v QT_QPA_FONTDIR /d "$(winpath "$fonts")" /f >/dev/null 2>&1
  else
    "$WINE" reg delete "$key" /v QT_PLUGIN_PATH /f >/dev/null 2>&1 || true
    "$WINE" reg delete "$key" /v QT_QPA_PLATFORM /f >/dev/null 2>&1 || true
    "$WINE" reg delete "$key" /v QT_QPA_FONTDIR /f >/dev/null 2>&1 || true
  fi
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true
}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk}
export TALVORN_SOURCE_DIR=$(winpath "$REPO")
export TALVORN_BUILD_DIR=$(winpath "$BUILD")

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX..."
  mkdir -p "$WINEPREFIX"
  "$WINE" wineboot --init >/dev/null 2>&1 || true
  "${WINESERVER:-/usr/lib/wine/wineserver64}" -w 2>/dev/null || true
fi
