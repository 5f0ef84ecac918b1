#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the native window under Wine against the Qt window on the same long texts (one 1 MB line,
# 5 MB of lines): paste, encode, decode and Ctrl+Z, each until the window answers again, on a
# private X display with a window manager. Prints the times and the native window's ratio to the
# Qt window's: the median of RUNS runs of each (default 3; the machine is shared). A run still
# going at the cap (seconds, default 300) is stopped, and the step it was in shows as over the
# cap. Builds what it runs in build-windows/ and build-timing-qt/;
# WIN32_TIMING_EXE names another build of velorna_win32_window_timing.exe to time instead (an
# older one, say), QT_TIMING another build of velorna_qt_window_timing.
#
# usage: scripts/measure-win32-window.sh [CAP_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cap=${1:-300}
cd "$root"

scripts/deps.sh build gui windows
cmake -S . -B build-timing-qt -DVELORNA_BUILD_TESTS=OFF -DVELORNA_BUILD_WINDOW_TIMING=ON \
  ${CMAKE_FLAGS:-} >/dev/null
cmake --build build-timing-qt -j "${JOBS:-2}" --target velorna_qt_window_timing >/dev/null
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVELORNA_BUILD_WINDOW_TIMING=ON ${CMAKE_FLAGS:-} >/dev/null
cmake --build build-windows -j "${JOBS:-2}" --target velorna_win32_window_timing >/dev/null
qt=${QT_TIMING:-$root/build-timing-qt/bench/window_timing/velorna_qt_window_timing}
exe=${WIN32_TIMING_EXE:-$root/build-windows/bench/window_timing/velorna_win32_window_timing.exe}

fail() {
  echo "measure-win32-window: $*" >&2
  exit 1
}
# shellcheck source=tests/win32/x_session.sh
source "$root/tests/win32/x_session.sh"

runs=${RUNS:-3}

# Runs one timing program RUNS times and prints "<step> <median seconds>" lines; a step that some
# run did not finish within the cap is printed as ">cap", and the steps after it not at all.
run() {
  local output=$work/run.txt times=$work/times.txt
  : >"$times"
  for ((r = 0; r < runs; r++)); do
    timeout "$cap" "$@" >"$output" 2>>"$work/errors.log" || true
    cat "$output" >>"$times"
    [ "${wait_after_run:-}" = "" ] || wait_for_wine
  done
  for step in paste encode decode undo; do
    if [ "$(grep -c "^$step " "$times")" -lt "$runs" ]; then
      echo "$step >$cap"
      break
    fi
    awk -v s="$step" '$1 == s { print $2 }' "$times" | sort -n |
      awk -v s="$step" '{ t[NR] = $1 } END { printf "%s %s\n", s, t[int((NR + 1) / 2)] }'
  done
}

echo "seconds: the median of each step over $runs run(s)"
printf '%-18s %-7s %10s %10s %8s\n' workload step qt win32 ratio
for workload in "line 1" "lines 5"; do
  # shellcheck disable=SC2086  # kind and megabytes are two arguments
  qt_times=$(QT_QPA_PLATFORM=xcb run "$qt" $workload)
  # shellcheck disable=SC2086
  win_times=$(wait_after_run=1 run "$wine_run" "$exe" $workload)
  for step in paste encode decode undo; do
    q=$(awk -v s="$step" '$1 == s { print $2 }' <<<"$qt_times")
    w=$(awk -v s="$step" '$1 == s { print $2 }' <<<"$win_times")
    [ -n "$w" ] || continue
    ratio=$(awk -v q="$q" -v w="$w" 'BEGIN { if (w ~ /^>/ || q + 0 == 0) print "-"; else printf "%.1fx", w / q }')
    printf '%-18s %-7s %10s %10s %8s\n' "${workload/ /, } MB" "$step" "${q:--}" "$w" "$ratio"
  done
done
