#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives velorna.exe under Wine on a private X server through its real controls: a passphrase
# typed in capitals, lines typed into the text box, Alt+C, the text read back through the
# clipboard and compared with the Linux command-line tool's cipher text and the published lines;
# then Alt+D back to the plain text, and Ctrl+Z to the cipher text again.
#
# usage: window_test.sh VELORNA_EXE LINUX_VELORNA_CLI [SCREENSHOT_PNG]
set -euo pipefail

exe=$(realpath "$1")
cli=$(realpath "$2")
screenshot=${3:-}
wine_run=$(dirname "$(realpath "$0")")/wine-run.sh

# One of the published sessions: passphrase, lines, and the cipher lines of an independent
# implementation. Typed in capitals, the passphrase must act as these small letters.
passphrase=segreto
lines=("ciao mondo" "" "riga due" "ciao mondo")
published=("j+RGCxgUeXYJUw==" "" "xGKAm4DwzxU=" "cILpJinuI5lYTA==")

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "window_test: $*" >&2
  exit 1
}

# A display of our own; Xvfb names the free number it took.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"

# A window manager gives the window the focus and the activation a desktop would.
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

"$wine_run" "$exe" >"$work/wine.log" 2>&1 &
pids+=($!)
window=$(timeout 120 xdotool search --sync --name '^Velorna$' | head -n 1) ||
  fail "no window titled Velorna: $(cat "$work/wine.log")"
timeout 20 xdotool windowactivate --sync "$window" || fail "window not activated"
sleep 1

# Keys go to whatever has the focus, as a user's would.
press() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.5; }
type_text() { xdotool type --clearmodifiers --delay 40 -- "$1"; sleep 0.3; }

# The text box's whole text as it is copied out (line breaks as LF).
text_box() {
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  press ctrl+a ctrl+c
  timeout 10 xclip -selection clipboard -o | tr -d '\r'
}

# The focus starts in the passphrase box; Tab moves on to the text box.
type_text "${passphrase^^}"
press Tab
for ((i = 0; i < ${#lines[@]}; i++)); do
  ((i == 0)) || press Return
  [ -z "${lines[i]}" ] || type_text "${lines[i]}"
done
plain=$(printf '%s\n' "${lines[@]}")
[ "$(text_box)" = "$plain" ] || fail "typed text reads back as: $(text_box)"

press alt+c
expected=$(printf '%s\n' "${lines[@]}" | P=$passphrase "$cli" encode --passphrase-env P)
[ "$expected" = "$(printf '%s\n' "${published[@]}")" ] || fail "the Linux tool disagrees with the published lines"
encoded=$(text_box)
[ "$encoded" = "$expected" ] || fail "Alt+C gave:"$'\n'"$encoded"$'\n'"expected:"$'\n'"$expected"
[ -z "$screenshot" ] || import -window root "$screenshot"

press alt+d
decoded=$(text_box)
[ "$decoded" = "$plain" ] || fail "Alt+D gave:"$'\n'"$decoded"

press ctrl+z
undone=$(text_box)
[ "$undone" = "$expected" ] || fail "Ctrl+Z after Alt+D gave:"$'\n'"$undone"

echo "window_test: encode, decode and undo through the window agree with the Linux tool"
