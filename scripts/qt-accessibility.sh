#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Prints what a screen reader learns of the Qt window through AT-SPI: the accessibility tree, the
# events sent while a person types a passphrase and a line of plain text and clicks DECODIFICA (the
# note about the line that is not cipher text), and the tree afterwards. A virtual X server with a
# window manager, a private session bus with the accessibility bus, the real program.
# Usage: scripts/qt-accessibility.sh   (the program from build/, or $VELORNA)
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${VELORNA:-build/qt/velorna}")
[ -x "$program" ] || { echo "qt-accessibility.sh: build the window first (make build)" >&2; exit 1; }
scripts/deps.sh screenshot accessibility

if [ -z "${VELORNA_IN_SESSION_BUS:-}" ]; then
  VELORNA_IN_SESSION_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
pids+=($!)
sleep 1
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Velorna$' | head -n 1)

# The person's part: the passphrase, a line of plain text, a mouse click on DECODIFICA.
cat >"$work/act.sh" <<ACT
xdotool windowactivate --sync $window
sleep 0.3
xdotool type --delay 30 segreto
xdotool key Tab
xdotool type --delay 20 'testo in chiaro'
sleep 0.3
read -r x y <<<"\$(xwininfo -id $window | awk '/Absolute upper-left (X|Y)/ {print \$4}' | paste -sd' ')"
xdotool mousemove \$((x + 272)) \$((y + 276)) click 1
ACT
/usr/bin/python3 scripts/qt_accessibility.py "$(basename "$program")" "$work/act.sh"
