#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer
# (preset "asan", gcc) and runs the whole test suite there; extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset asan >/dev/null
cmake --build --preset asan
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)} ctest --preset asan -j2 "$@"
