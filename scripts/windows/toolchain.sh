#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds, from Debian 12 source packages only, every library the Windows
# program links: Qt (base, websockets, httpserver, serialport), QCoro, SQLite, SDL2,
# espeak-ng with its German data, libqrencode. Installs into a cache outside the
# repository keyed by the pinned versions, so a second run does nothing. Each part
# leaves a stamp when it is done; an interrupted run goes on with the first part
# that has none.
#
#   bash scripts/windows/toolchain.sh                 build what is missing
#   bash scripts/windows/toolchain.sh PART...         only these parts
#   bash scripts/windows/toolchain.sh --print-prefix  where the libraries are
#
# TALVORN_WINDOWS_CACHE  cache folder (default /var/cache/talvorn-windows)
# TALVORN_WINDOWS_JOBS   parallel compile jobs (default 6)
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CACHE_BASE=${TALVORN_WINDOWS_CACHE:-/var/cache/talvorn-windows}
JOBS=${TALVORN_WINDOWS_JOBS:-6}
TRIPLE=x86_64-w64-mingw32

# Debian bookworm source packages, pinned. Raise RECIPE when a build recipe below
# changes in a way that needs the libraries built again.
SOURCES=(
  qt6-base=6.4.2+dfsg-10
  qt6-websockets=6.4.2-1
  qt6-httpserver=6.4.2-1
  qt6-serialport=6.4.2-2
  qcoro=0.8.0-1
  libsdl2=2.26.5+dfsg-1
  sqlite3=3.40.1-2+deb12u2
  espeak-ng=1.51+dfsg-10+deb12u2
  qrencode=4.1.1-1
)
RECIPE=1
# Parts that only add files to the prefix (nothing above links them): each is
# stamped with its own version and recipe, so adding or changing one builds just
# that one into the same prefix instead of every library under a new key.
ADDONS=(
  qt6-translations=6.4.2-1
)
ADDON_RECIPE=1

compiler_version() {
  dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix 2>/dev/null || echo none
}
KEY="qt6.4.2-mingw-$(printf '%s\n' "${SOURCES[@]}" "recipe $RECIPE" "g++ $(compiler_version)" |
  sha256sum | cut -c1-12)"
ROOT=$CACHE_BASE/$KEY
PREFIX=$ROOT/prefix

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$PREFIX"
  exit 0
fi

mkdir -p "$ROOT"/{stamps,logs,src,build} "$PREFIX"
APT_DIR=$CACHE_BASE/apt
APT=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache" -o "APT::Sandbox::User=root")

# The toolchain file the libraries are built with and later found through (Qt's own
# wrapper chain-loads it), with the prefix written in: the cache stands on its own.
TOOLCHAIN=$ROOT/mingw-toolchain.cmake
{
  echo "set(TALVORN_WINDOWS_PREFIX \"$PREFIX\")"
  cat "$REPO/cmake/mingw-w64-x86_64.cmake"
} >"$TOOLCHAIN.new"
if cmp -s "$TOOLCHAIN.new" "$TOOLCHAIN"; then rm "$TOOLCHAIN.new"; else mv "$TOOLCHAIN.new" "$TOOLCHAIN"; fi

declare -a SUMMARY=()
human() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# part NAME FUNCTION: runs FUNCTION unless NAME's stamp exists; logs to logs/NAME.log.
# With part names on the command line, only those run.
ONLY=("$@")
# A third argument names the version built, and is part of the stamp.
part() {
  local name=$1 fn=$2 stamp=$ROOT/stamps/$1${3:+@$3} log=$ROOT/logs/$1.log
  if [ ${#ONLY[@]} -gt 0 ] && [[ " ${ONLY[*]} " != *" $name "* ]]; then return; fi
  if [ -e "$stamp" ]; then
    SUMMARY+=("$(printf '%-16s cached (built in %s)' "$name" "$(human "$(cat "$stamp")")")")
    return
  fi
  echo "[$name] building, log in $log"
  local t0
  t0=$(date +%s)
  local rc=0
  set +e
  (
    set -e
    "$fn"
  ) >"$log" 2>&1
  rc=$?
  set -e
  if [ $rc -ne 0 ]; then
    echo "[$name] FAILED after $(human $(($(date +%s) - t0))); end of its log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  local took=$(($(date +%s) - t0))
  echo "$took" >"$stamp"
  # Installed in the prefix: the build tree only takes disk space now.
  rm -rf "${ROOT:?}/build/$name"
  echo "[$name] done in $(human "$took")"
  SUMMARY+=("$(printf '%-16s %s' "$name" "$(human "$took")")")
}

# The unpacked source folder of a Debian source package, unpacked again from the
# downloaded files when a finished run has removed it.
srcdir() {
  local dir
  dir=$(cat "$ROOT/src/$1.dir")
  if [ ! -d "$dir" ]; then
    (
      cd "$(dirname "$dir")"
      if [ "$1" = qrencode ]; then tar xf ./*.orig.tar.*; else dpkg-source -x ./*.dsc "$(basename "$dir")"; fi
    ) >&2
  fi
  echo "$dir"
}

fetch_index() {
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$APT_DIR/sources.list"
  apt-get "${APT[@]}" update
}

# apt-get source checks every file against the signed Sources index.
fetch_sources() {
  local spec
  for spec in "${SOURCES[@]}"; do fetch_source "$spec"; done
}
fetch_source() { # PACKAGE=VERSION
  local spec=$1 pkg=${1%%=*} dl
  # Fetched already, and of this version (an add-on's version may change).
  [ -e "$ROOT/src/$pkg.dir" ] && [ "$(cat "$ROOT/src/$pkg.spec" 2>/dev/null || echo "$spec")" = "$spec" ] &&
    return
  dl=$ROOT/src/$pkg.download
  rm -rf "$dl" && mkdir -p "$dl" && cd "$dl"
  if [ "$pkg" = qrencode ]; then
    fetch_orig_only "$spec"
  else
    apt-get "${APT[@]}" source "$spec"
  fi
  local dir
  dir=$(find "$dl" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$dir" ] || { echo "no source folder for $pkg"; exit 1; }
  echo "$dir" >"$ROOT/src/$pkg.dir"
  echo "$spec" >"$ROOT/src/$pkg.spec"
}

# qrencode's Debian packaging answers 404 in the pool; its original tarball downloads.
# Checked by hand against the hash of the signed Sources index, then unpacked alone.
fetch_orig_only() {
  local spec=$1 pkg=${1%%=*} ver=${1#*=}
  apt-get "${APT[@]}" source --download-only "$spec" || true
  local upstream=${ver%-*} tarball
  tarball=$(ls "${pkg}_${upstream}".orig.tar.*)
  local want
  want=$(apt-cache "${APT[@]}" showsrc "$pkg" |
    awk -v f="$tarball" '/^Checksums-Sha256:/{s=1;next} /^[^ ]/{s=0} s && $3==f {print $1; exit}')
  [ -n "$want" ] || { echo "no checksum for $tarball in the Sources index"; exit 1; }
  echo "$want  $tarball" | sha256sum -c -
  tar xf "$tarball"
}

cmake_cross() { # SOURCE BUILD [cmake args...]
  local s=$1 b=$2
  shift 2
  cmake -G Ninja -S "$s" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
  nice -n 10 cmake --build "$b" -j "$JOBS"
  cmake --install "$b"
}

qt_module() { # SOURCE-PACKAGE PART
  cmake -G Ninja -S "$(srcdir "$1")" -B "$ROOT/build/$2" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  nice -n 10 cmake --build "$ROOT/build/$2" -j "$JOBS"
  cmake --install "$ROOT/build/$2"
}

build_qtbase() {
  # tabletevent off: Debian's source drops the wintab header the platform plug-in
  # wants. OpenGL stays on (dynamic): 6.4.2 does not compile without it.
  cmake_cross "$(srcdir qt6-base)" "$ROOT/build/qtbase" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DINPUT_openssl=no
}
build_qtwebsockets() { qt_module qt6-websockets qtwebsockets; }
build_qthttpserver() { qt_module qt6-httpserver qthttpserver; }
build_qtserialport() { qt_module qt6-serialport qtserialport; }

build_qcoro() {
  cmake -G Ninja -S "$(srcdir qcoro)" -B "$ROOT/build/qcoro" \
    -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DUSE_QT_VERSION=6 -DBUILD_TESTING=OFF \
    -DQCORO_BUILD_EXAMPLES=OFF -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF \
    -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QTTEST=OFF
  nice -n 10 cmake --build "$ROOT/build/qcoro" -j "$JOBS"
  cmake --install "$ROOT/build/qcoro"
}

build_sdl2() {
  cmake_cross "$(srcdir libsdl2)" "$ROOT/build/sdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
}

# The amalgamation is made by a host build of the tree (its generators are host
# programs), then compiled as one DLL with the cross compiler.
build_sqlite() {
  local b=$ROOT/build/sqlite
  rm -rf "$b" && mkdir -p "$b" && cd "$b"
  "$(srcdir sqlite3)/configure" --disable-tcl --disable-readline --disable-editline
  nice -n 10 make -j "$JOBS" sqlite3.c sqlite3.h
  mkdir -p "$PREFIX/bin" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  nice -n 10 $TRIPLE-gcc-posix -O2 -shared -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_MATH_FUNCTIONS \
    -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_SECURE_DELETE sqlite3.c -o "$PREFIX/bin/libsqlite3-0.dll" \
    -Wl,--out-implib,"$PREFIX/lib/libsqlite3.dll.a"
  cp sqlite3.h "$(srcdir sqlite3)/src/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null ||
    cp sqlite3.h "$PREFIX/include/"
  local version
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' sqlite3.h)
  cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine (Windows DLL)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

build_qrencode() {
  cmake_cross "$(srcdir qrencode)" "$ROOT/build/qrencode" -DWITH_TOOLS=OFF -DBUILD_SHARED_LIBS=ON \
    -DWITH_TESTS=OFF
}

# The library only: espeak-ng's own build compiles its data by running the program
# it built, which is a Windows program here. The data comes from a host build of
# the same source (the phoneme and dictionary files are the same on every
# little-endian machine).
build_espeak() {
  local s
  s=$(srcdir espeak-ng)
  local host=$ROOT/build/espeak-ng/host cross=$ROOT/build/espeak-ng/cross
  local opts=(--without-async --without-mbrola --without-sonic --without-pcaudiolib --without-klatt
    --without-speechplayer)
  rm -rf "$host" "$cross"
  mkdir -p "$ROOT/build/espeak-ng"
  cp -a "$s" "$host"
  cp -a "$s" "$cross"
  cd "$host"
  ./autogen.sh
  ./configure --prefix="$host/inst" "${opts[@]}"
  nice -n 10 make -j "$JOBS" src/espeak-ng
  nice -n 10 make de
  cd "$cross"
  ./autogen.sh
  ./configure --host=$TRIPLE --prefix="$PREFIX" --disable-shared --enable-static "${opts[@]}"
  nice -n 10 make -j "$JOBS" src/libespeak-ng.la
  mkdir -p "$PREFIX/lib/pkgconfig" "$PREFIX/include/espeak-ng" "$PREFIX/share/espeak-ng-data"
  cp "$cross"/src/.libs/libespeak-ng.a "$PREFIX/lib/"
  cp "$cross"/src/include/espeak-ng/*.h "$PREFIX/include/espeak-ng/"
  local d=$host/espeak-ng-data
  cp "$d"/phontab "$d"/phonindex "$d"/phondata "$d"/intonations "$d"/de_dict "$PREFIX/share/espeak-ng-data/"
  cp -r "$d/lang" "$d/voices" "$PREFIX/share/espeak-ng-data/"
  cat >"$PREFIX/lib/pkgconfig/espeak-ng.pc" <<PC
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: espeak-ng
Description: espeak-ng speech synthesis library (static, Windows)
Version: 1.51
Libs: -L\${libdir} -lespeak-ng
Cflags: -I\${includedir} -DLIBESPEAK_NG_EXPORT
PC
}

# Qt's own German texts (dialogs, context menus, buttons), compiled with the host
# Qt's lrelease: the program loads translations\qtbase_de.qm from Qt's prefix.
build_qttranslations() {
  local spec
  spec=$(printf '%s\n' "${ADDONS[@]}" | grep '^qt6-translations=')
  fetch_source "$spec"
  mkdir -p "$PREFIX/translations"
  /usr/lib/qt6/bin/lrelease "$(srcdir qt6-translations)/translations/qtbase_de.ts" \
    -qm "$PREFIX/translations/qtbase_de.qm"
}
addon_tag() { # PACKAGE: its pinned version and the add-on recipe
  printf '%s-r%s' "$(printf '%s\n' "${ADDONS[@]}" | sed -n "s/^$1=//p")" "$ADDON_RECIPE"
}

T_ALL=$(date +%s)
part index fetch_index
part sources fetch_sources
part qtbase build_qtbase
part sdl2 build_sdl2
part sqlite build_sqlite
part qrencode build_qrencode
part espeak-ng build_espeak
part qtwebsockets build_qtwebsockets
part qthttpserver build_qthttpserver
part qtserialport build_qtserialport
part qcoro build_qcoro
part qttranslations build_qttranslations "$(addon_tag qt6-translations)"

# Everything is in the prefix: the unpacked sources only take disk space now (the
# downloaded files stay, for a part built again).
if [ ${#ONLY[@]} -eq 0 ]; then
  for f in "$ROOT"/src/*.dir; do rm -rf "$(cat "$f")"; done
fi

echo
echo "Windows libraries in $PREFIX"
printf '  %s\n' "${SUMMARY[@]}"
echo "  this run: $(human $(($(date +%s) - T_ALL)))"
