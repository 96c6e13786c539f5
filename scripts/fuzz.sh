#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (preset "fuzz": clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for the given seconds (default 60).
#
#   scripts/fuzz.sh [seconds] [target ...]
#
# Each target grows its own corpus in build-fuzz/corpus/<target>, starting from
# the seeds in tests/fuzz/corpus/<target>. An input that crashes, hangs or runs
# out of memory is kept in build-fuzz/findings/<target>/: copy it to
# tests/fuzz/crashes/<target>/ with the fix, and the test run replays it from then on.
# FUZZ_TIMEOUT (seconds, default 60) is how long one input may run before it
# counts as a hang; on a loaded machine a shorter limit reports false hangs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for fuzzer in build-fuzz/fuzz/fuzz_*; do
    targets+=("${fuzzer##*/fuzz_}")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

status=0
summary=()
for name in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$name
  findings=build-fuzz/findings/$name
  log=build-fuzz/logs/$name.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  echo "== $name: ${seconds} s"
  result=ok
  if ! "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-60}" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result=FINDING
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -type f | wc -l)
  summary+=("$(printf '%-24s %-8s %12s executions  %3s findings' "$name" "$result" "${runs:-?}" "$found")")
  [ "$result" = ok ] || tail -n 40 "$log"
done

printf '%s\n' "${summary[@]}"
exit $status
