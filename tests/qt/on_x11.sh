#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a test program in the window's own Linux platform (xcb) on a private virtual X server: the
# offscreen platform binds no key to the chords X11 gives Qt's boxes (Ctrl+K deletes to the line's
# end, Ctrl+U the line, Ctrl+E moves to its end), so only here does a chord reach a box for real.
# Usage: on_x11.sh PROGRAM [ARGS...]
set -euo pipefail
work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb "$@"
