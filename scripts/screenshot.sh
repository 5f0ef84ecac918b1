#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's picture of the window as a person sees it: a virtual X server with a window
# manager, the real program, keys typed with xdotool, and the window captured with its frame.
# Usage: scripts/screenshot.sh [output.png]   (the program from build/, or $VELORNA)
set -euo pipefail
cd "$(dirname "$0")/.."
output=${1:-docs/window.png}
program=${VELORNA:-build/qt/velorna}
[ -x "$program" ] || { echo "screenshot.sh: build the window first (make build)" >&2; exit 1; }
scripts/deps.sh screenshot

# A display number that no other X server holds.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
export DISPLAY=":$number"

pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
Xvfb "$DISPLAY" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
pids+=($!)

window=$(xdotool search --sync --onlyvisible --name '^Velorna$' | head -n 1)
xdotool windowactivate --sync "$window"
sleep 0.5
# The passphrase, then two lines of text, encoded with the access key.
xdotool type --delay 40 'Segreto'
xdotool key Tab
xdotool type --delay 20 'Ci vediamo alle otto,'
xdotool key Return
xdotool type --delay 20 'davanti alla stazione.'
xdotool key alt+c
sleep 1
import -window "$window" -frame -strip "$output"
echo "screenshot.sh: wrote $output"
