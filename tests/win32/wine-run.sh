#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in the build's own prefix (VELORNA_WINEPREFIX, or wine/ beside
# this build's CMakeCache.txt), creating the prefix once; exits with the program's status.
# With --report first (CTest's suites), a failing status is also told on standard error with the
# time the program took, so that a program Wine could not start does not fail without a word.
#
# usage: wine-run.sh [--report] PROGRAM [ARGUMENTS...]
set -euo pipefail

report=false
if [ "${1:-}" = --report ]; then
  report=true
  shift
fi

if [ -z "${VELORNA_WINEPREFIX:-}" ]; then
  # CTest runs the programs from their own folders inside the build tree.
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ ! -f "$dir/CMakeCache.txt" ]; do
    [ "$dir" != / ] || { echo "wine-run.sh: $1 is not inside a build tree" >&2; exit 2; }
    dir=$(dirname "$dir")
  done
  VELORNA_WINEPREFIX=$dir/wine
fi
export WINEPREFIX=$VELORNA_WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs when the prefix is made: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Tests start in parallel; only the first makes the prefix, the others wait for it.
if [ ! -f "$WINEPREFIX/.velorna-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.velorna-ready" ]; then
      DISPLAY='' wineboot --init >/dev/null 2>&1
      wineserver --wait
      # Debian's Wine leaves its own Tahoma (the dialog font, on every Windows) out of new prefixes;
      # without it Wine draws the form in a wider face than Windows does.
      cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
      touch "$WINEPREFIX/.velorna-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

$report || exec wine "$@"
started=${EPOCHREALTIME/./}
status=0
wine "$@" || status=$?
if [ "$status" -ne 0 ]; then
  took=$(((${EPOCHREALTIME/./} - started) / 10000))
  printf 'wine-run.sh: %s ended with status %d after %d.%02d s\n' "$(basename "$1")" "$status" \
    $((took / 100)) $((took % 100)) >&2
fi
exit "$status"
