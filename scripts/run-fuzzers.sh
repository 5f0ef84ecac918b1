#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a VELORNA_BUILD_FUZZ build for FUZZ_SECONDS each (default 60), one after
# another, starting from its committed seeds. Fails if any target finds a crash, a sanitizer
# report, a failed check, a leak or a timeout. Prints each target's executions and coverage.
#
# Usage: FUZZ_SECONDS=N scripts/run-fuzzers.sh BUILD_DIR
set -uo pipefail

build=${1:?usage: FUZZ_SECONDS=N $0 BUILD_DIR}
seconds=${FUZZ_SECONDS:-60}
list="$build/fuzz/fuzz_targets.tsv"
[ -f "$list" ] || { echo "run-fuzzers.sh: no $list: configure with -DVELORNA_BUILD_FUZZ=ON" >&2; exit 2; }

# New inputs go to a working corpus in the build tree; the committed seeds are only read.
work="$build/fuzz-work"
summary=()
failed=0
while IFS=$'\t' read -r name executable seeds maxLength; do
  [ -n "$name" ] || continue
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  log="$work/$name/fuzz.log"
  mkdir -p "$corpus" "$artifacts"
  echo "== $name: ${seconds}s"
  "$executable" -max_total_time="$seconds" -max_len="$maxLength" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1
  status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  coverage=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -nE 's/.*cov: ([0-9]+) ft: ([0-9]+).*/\1 edges, \2 features/p')
  line=$(printf '%-18s executions %-10s coverage %s' "$name" "${executions:-?}" "${coverage:-?}")
  if [ $status -ne 0 ]; then
    failed=1
    line="$line  FAILED (exit $status; log $log; inputs in $artifacts)"
    tail -n 40 "$log"
  fi
  echo "$line"
  summary+=("$line")
done <"$list"

echo
echo "Fuzzing summary (${seconds}s per target):"
printf '  %s\n' "${summary[@]}"
exit $failed
