#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The one place that lists the Debian packages Talvorn needs to build, run and test.
# Idempotent: installs only what is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config git clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qcoro-qt6-dev
  libsqlite3-dev libserialport-dev libespeak-ng-dev espeak-ng-data
  libsdl2-dev libcups2-dev libbenchmark-dev
  qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
  # the toolkit's own German texts (field menu, standard buttons)
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  # fonts
  fonts-roboto-unhinted fonts-material-design-icons-iconfont fonts-dejavu-core
  # run-time programs
  cups-client cups-bsd
  # tests
  xvfb xauth poppler-utils sox imagemagick cups cups-filters socat espeak-ng
  python3 openbox x11-utils chromium zbar-tools
  # input on a virtual display, for trying the program by hand
  xdotool
  # Debian package and its checks; icon rendering (tools/icon)
  dpkg-dev fakeroot lintian desktop-file-utils appstream librsvg2-bin devscripts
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
