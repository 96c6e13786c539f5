#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configure (once) and build incrementally into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${TALVORN_PRESET:-default}"
if [ ! -f build/build.ninja ] || [ "${TALVORN_RECONFIGURE:-0}" = 1 ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build build -j "$(nproc)"
