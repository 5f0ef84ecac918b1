#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the native window under Wine against the Qt window on the same long texts (one 1 MB line,
# 5 MB of lines): paste, encode, decode and Ctrl+Z, each until the window answers again, on a
# private X display with a window manager. Prints the times and the native window's ratio to the
# Qt window's. A run still going at the cap (seconds, default 300) is stopped, and the step it
# was in shows as over the cap. Builds what it runs in build-windows/ and build-timing-qt/;
# WIN32_TIMING_EXE names another build of velorna_win32_window_timing.exe to time instead (an
# older one, say).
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
qt=$root/build-timing-qt/bench/window_timing/velorna_qt_window_timing
exe=${WIN32_TIMING_EXE:-$root/build-windows/bench/window_timing/velorna_win32_window_timing.exe}

fail() {
  echo "measure-win32-window: $*" >&2
  exit 1
}
# shellcheck source=tests/win32/x_session.sh
source "$root/tests/win32/x_session.sh"

# Runs one timing program and prints its "<step> <seconds>" lines; the step still running at the
# cap is printed as ">cap".
run() {
  local output=$work/run.txt
  timeout "$cap" "$@" >"$output" 2>>"$work/errors.log" || true
  cat "$output"
  for step in paste encode decode undo; do
    grep -q "^$step " "$output" || { echo "$step >$cap"; break; }
  done
}

printf '%-18s %-7s %10s %10s %8s\n' workload step qt win32 ratio
for workload in "line 1" "lines 5"; do
  # shellcheck disable=SC2086  # kind and megabytes are two arguments
  qt_times=$(QT_QPA_PLATFORM=xcb run "$qt" $workload)
  # shellcheck disable=SC2086
  win_times=$(run "$wine_run" "$exe" $workload)
  wait_for_wine
  for step in paste encode decode undo; do
    q=$(awk -v s="$step" '$1 == s { print $2 }' <<<"$qt_times")
    w=$(awk -v s="$step" '$1 == s { print $2 }' <<<"$win_times")
    [ -n "$w" ] || continue
    ratio=$(awk -v q="$q" -v w="$w" 'BEGIN { if (w ~ /^>/ || q + 0 == 0) print "-"; else printf "%.1fx", w / q }')
    printf '%-18s %-7s %10s %10s %8s\n' "${workload/ /, } MB" "$step" "${q:--}" "$w" "$ratio"
  done
done
