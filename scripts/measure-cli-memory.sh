#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Peak memory (maximum resident set, from /usr/bin/time) of velorna-cli encode and decode on one
# long line and on the same amount of short lines, to show that memory does not grow with a line.
# Prints one line per run and fails if a run goes over the limit. Not a test: it takes minutes.
#
# Usage: scripts/measure-cli-memory.sh [CLI] (default build/cli/velorna-cli)
#        SIZE_MB (default 1024) sets the input size, LIMIT_MB (default 64) the limit.
set -euo pipefail

cli=${1:-build/cli/velorna-cli}
size_mb=${SIZE_MB:-1024}
limit_mb=${LIMIT_MB:-64}
[ -x "$cli" ] || { echo "measure-cli-memory.sh: no $cli: build first (make build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "measure-cli-memory.sh: needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velorna-memory-XXXXXX")
trap 'rm -rf "$work"' EXIT
bytes=$((size_mb * 1024 * 1024))
export VELORNA_MEASURE_PASS=segreto

head -c "$bytes" /dev/zero | tr '\0' 'x' >"$work/one-line.txt"
{ yes 'una riga breve di testo, come tante' || true; } | head -c "$bytes" >"$work/short-lines.txt"

failed=0
measure() {  # what, then the command
  local what=$1
  shift
  local start end peak
  start=$(date +%s.%N)
  /usr/bin/time -f %M -o "$work/peak" "$@"
  end=$(date +%s.%N)
  peak=$(cat "$work/peak")
  awk -v what="$what" -v peak="$peak" -v start="$start" -v end="$end" \
    'BEGIN { printf "%-34s peak %7d KiB (%5.1f MiB) %7.1f s\n", what, peak, peak / 1024, end - start }' 
  if [ "$peak" -gt $((limit_mb * 1024)) ]; then failed=1; fi
}

for input in one-line short-lines; do
  measure "encode $input (${size_mb} MiB)" \
    "$cli" encode "$work/$input.txt" -o "$work/$input.enc" --passphrase-env VELORNA_MEASURE_PASS
  measure "decode $input" \
    "$cli" decode "$work/$input.enc" -o "$work/$input.dec" --passphrase-env VELORNA_MEASURE_PASS
  cmp -s "$work/$input.txt" "$work/$input.dec" || { echo "decode $input: differs from the input"; failed=1; }
  rm -f "$work/$input.enc" "$work/$input.dec"
done
[ $failed -eq 0 ] && echo "all under ${limit_mb} MiB" || echo "FAILED: over ${limit_mb} MiB or wrong output"
exit $failed
