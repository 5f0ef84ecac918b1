# shellcheck shell=bash disable=SC2034,SC2154  # wine_run is for the sourcing script, exe from it
# SPDX-License-Identifier: MIT
# Sourced by the tests of the Windows window: a private X display with a window manager, and Wine
# programs in a prefix of the window tests' own, everything ended when the sourcing script exits.
# The script sets exe (the Windows program, beside which the prefix lives) and fail() first.

wine_run=$(dirname "${BASH_SOURCE[0]}")/wine-run.sh

# Wine's clipboard and desktop belong to the display of the prefix's first program, so the window
# tests get a prefix of their own, and every program in it ends with the test.
export VELORNA_WINEPREFIX
VELORNA_WINEPREFIX=$(dirname "$exe")/wine-window
wait_for_wine() { WINEPREFIX=$VELORNA_WINEPREFIX timeout 60 wineserver --wait 2>/dev/null || true; }
wait_for_wine

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    if kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  wait_for_wine
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb names the free number it took.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

