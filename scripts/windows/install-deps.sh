#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian packages for the Windows cross-build, its tests under Wine and the installer.
# Separate from scripts/install-deps.sh: the Linux build needs none of them.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
  # cross compilers (the -posix thread model is what Qt needs for std::thread)
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev mingw-w64-tools
  # building Debian's source packages: apt-get source, autotools for espeak-ng
  dpkg-dev cmake ninja-build pkg-config autoconf automake libtool make perl python3 xz-utils
  # the host Qt of the same version provides moc, rcc, uic for the cross Qt
  qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-httpserver-dev libqt6serialport6-dev
  # lrelease compiles Qt's German translations for the Windows prefix
  qt6-l10n-tools
  # espeak-ng's German data is compiled by a host build of the same source
  espeak-ng
  # SVG assets are rendered to PNG for the Windows build
  librsvg2-bin
  # running and testing under Wine, on a virtual display, with a private CUPS
  wine64 xvfb xauth openbox xdotool x11-utils imagemagick socat python3 chromium curl sqlite3
  cups cups-filters cups-client cups-bsd poppler-utils sox
  # the portable zip and the installer
  zip unzip nsis
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
