#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The native window's memory under Wine after each of a number of encode and decode pairs of a
# long text of lines (its undo history), on a private X display with a window manager; then
# whether Ctrl+Z still takes back the last command and the clear. Builds what it runs in
# build-windows/. A run still going at CAP_SECONDS (default 1800) is stopped.
#
# usage: scripts/measure-win32-memory.sh [MEGABYTES [PAIRS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/deps.sh build windows
# shellcheck disable=SC2086  # CMAKE_FLAGS is a list of options
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DVELORNA_BUILD_WINDOW_TIMING=ON ${CMAKE_FLAGS:-} >/dev/null
cmake --build build-windows -j "${JOBS:-2}" --target velorna_win32_undo_memory >/dev/null
exe=$root/build-windows/bench/window_timing/velorna_win32_undo_memory.exe

timeout "${CAP_SECONDS:-1800}" tests/win32/run-on-display.sh "$exe" "${1:-5}" "${2:-10}"
