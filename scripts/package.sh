#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and packs Talvorn as a Debian package into
# build/ (talvorn_VERSION_ARCH.deb); install it with: apt install ./build/talvorn_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
cd build
cpack --config CPackConfig.cmake
