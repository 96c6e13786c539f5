#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build under Wine: every test suite built for Windows runs as a
# Windows program under wine64 (offscreen platform, SDL's disk audio driver),
# except those in suites-left-out.txt; then scripts/windows/tryout.sh starts the
# real talvorn.exe on a virtual X display as a user would.
#
#   bash scripts/windows/test.sh            build, suites, then the real program
#   bash scripts/windows/test.sh suites     only the suites (names may follow)
#   bash scripts/windows/test.sh tryout     only the real program
set -euo pipefail

REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${TALVORN_WINDOWS_BUILD:-$REPO/build-windows}
JOBS=${TALVORN_WINDOWS_JOBS:-4}
WHAT=${1:-all}
[ $# -gt 0 ] && shift
source "$REPO/scripts/windows/wine-env.sh"

cd "$REPO"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then cmake --preset windows >/dev/null; fi
nice -n 10 cmake --build "$BUILD" -j "$JOBS"

run_suites() {
  local logs=$BUILD/wine-suites
  rm -rf "$logs" && mkdir -p "$logs"
  declare -A left_out=()
  while IFS=$'\t' read -r name reason; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    left_out[$name]=$reason
  done <"$REPO/scripts/windows/suites-left-out.txt"

  local suites=()
  if [ $# -gt 0 ]; then
    suites=("$@")
  else
    for exe in "$BUILD"/tests/tst_*.exe "$BUILD"/tests/fuzz_replay_*.exe; do
      [ -e "$exe" ] || continue
      local name
      name=$(basename "$exe" .exe)
      if [ -n "${left_out[$name]:-}" ]; then continue; fi
      suites+=("$name")
    done
  fi
  qt_environment on
  # Windows' own zone is Wine's, taken from the Unix TZ: German local time, as
  # the suites that need it expect (a Windows program cannot choose it by TZ).
  export TZ=Europe/Berlin
  # The radio stick for the COM port suite: COM5 mapped onto a pseudo-terminal.
  python3 "$REPO/scripts/windows/pty_stick.py" "$WINEPREFIX" com5 >"$logs/pty_stick.log" 2>&1 &
  local stick=$!
  for _ in $(seq 50); do grep -q '^ready' "$logs/pty_stick.log" 2>/dev/null && break; sleep 0.1; done
  export TALVORN_STICK_PORT=COM5

  echo "Running ${#suites[@]} suites under $(wine_version) with $JOBS at a time..."
  export -f run_one_suite winpath
  export BUILD logs WINE REPO
  printf '%s\n' "${suites[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_one_suite "$@"' _ {}
  kill "$stick" 2>/dev/null || true
  local passed=0 failed=()
  for name in "${suites[@]}"; do
    if [ "$(cat "$logs/$name.rc" 2>/dev/null)" = 0 ]; then passed=$((passed + 1)); else failed+=("$name"); fi
  done
  echo
  echo "Suites under Wine: ${#suites[@]} run, $passed passed, ${#failed[@]} failed, ${#left_out[@]} left out"
  for name in "${!left_out[@]}"; do echo "  left out: $name (${left_out[$name]})"; done
  for name in "${failed[@]}"; do echo "  FAILED: $name (log: $logs/$name.log)"; done
  [ ${#failed[@]} -eq 0 ]
}

# One suite in its own temporary folder, as CTest would run it.
run_one_suite() {
  local name=$1 tmp
  tmp=$(mktemp -d)
  # Under Wine a suite's own console output gets lost: Qt Test writes a file.
  local args=()
  if [[ "$name" == tst_* ]]; then
    args=(-o "$(winpath "$logs/$name.txt"),txt")
  else # a fuzz target's replay: its saved inputs
    local target=${name#fuzz_replay_}
    args=("$(winpath "$REPO/tests/fuzz/corpus/$target")" "$(winpath "$REPO/tests/fuzz/crashes/$target")")
  fi
  # Started through cmd, which drops TZ from the Windows environment: the C
  # runtime would read the Unix zone name as UTC and disagree with Windows.
  (cd "$BUILD/tests" && TEMP=$(winpath "$tmp") TMP=$(winpath "$tmp") \
    timeout 600 "$WINE" cmd /c "set TZ=&& $name.exe ${args[*]}" >"$logs/$name.log" 2>&1)
  echo $? >"$logs/$name.rc"
  [ -f "$logs/$name.txt" ] && cat "$logs/$name.txt" >>"$logs/$name.log"
  rm -rf "$tmp"
  if [ "$(cat "$logs/$name.rc")" = 0 ]; then echo "  ok    $name"; else echo "  FAIL  $name"; fi
}

case "$WHAT" in
  suites) run_suites "$@" ;;
  tryout) bash "$REPO/scripts/windows/tryout.sh" ;;
  all)
    run_suites
    bash "$REPO/scripts/windows/tryout.sh"
    ;;
  *) echo "usage: $0 [all|suites [NAME...]|tryout]" >&2; exit 2 ;;
esac
