#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives velorna.exe under Wine on a private X server through its real controls: a passphrase
# typed in capitals, lines typed into the text box, Alt+C and the passphrase typed again in its
# dialog, the text read back through the clipboard and compared with the Linux command-line tool's
# cipher text and the published lines; then Alt+D back to the plain text, Ctrl+Z to the cipher
# text again, the clear button and its undo, and a line that cannot be encoded, which must leave
# the text as it was and show the error box, titled like the window.
#
# usage: window_test.sh VELORNA_EXE LINUX_VELORNA_CLI [SCREENSHOT_PNG]
set -euo pipefail

[ -x "$2" ] || { echo "window_test: no Linux velorna-cli at $2 (make test-windows builds it)" >&2; exit 1; }
exe=$(realpath "$1")
cli=$(realpath "$2")
screenshot=${3:-}

# One of the published sessions: passphrase, lines, and the cipher lines of an independent
# implementation. Typed in capitals, the passphrase must act as these small letters.
passphrase=segreto
lines=("ciao mondo" "" "riga due" "ciao mondo")
published=("j+RGCxgUeXYJUw==" "" "xGKAm4DwzxU=" "cILpJinuI5lYTA==")

fail() {
  echo "window_test: $*" >&2
  exit 1
}

# A display of our own with a window manager, which gives the window the focus and activation a
# desktop would.
# shellcheck source=tests/win32/x_session.sh
source "$(dirname "$(realpath "$0")")/x_session.sh"

"$wine_run" "$exe" >"$work/wine.log" 2>&1 &
pids+=($!)
window=$(timeout 120 xdotool search --sync --name '^Velorna$' | head -n 1) ||
  fail "no window titled Velorna: $(cat "$work/wine.log")"
timeout 20 xdotool windowactivate --sync "$window" || fail "window not activated"
sleep 1

# Keys go to whatever has the focus, as a user's would.
press() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.5; }
type_text() { xdotool type --clearmodifiers --delay 40 -- "$1"; sleep 0.3; }

# xclip stays behind to serve what it copied; it must not hold the caller's output open.
to_clipboard() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
from_clipboard() { timeout 10 xclip -selection clipboard -o | tr -d '\r'; }

# The windows whose title is exactly $1.
windows_named() {
  local id
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" != "$1" ] || echo "$id"
  done
}

# The text box's whole text as it is copied out (line breaks as LF). A busy machine may take a
# while to copy; an empty box copies nothing, so the marker stays and reads as empty.
text_box() {
  local marker='<not copied>' copied
  to_clipboard "$marker"
  press ctrl+a ctrl+c
  for _ in $(seq 20); do
    copied=$(from_clipboard)
    [ "$copied" = "$marker" ] || break
    sleep 0.25
  done
  [ "$copied" = "$marker" ] || printf '%s\n' "$copied"
}

# The focus starts in the passphrase box. Typed and pasted in capitals, it keeps small letters,
# and a paste stops at its first line break. Tab moves on to the text box.
capitals=${passphrase^^}
half=$((${#capitals} / 2))
type_text "${capitals:0:half}"
to_clipboard "${capitals:half}"$'\n'"not part of it"
press ctrl+v
press Tab
for ((i = 0; i < ${#lines[@]}; i++)); do
  ((i == 0)) || press Return
  [ -z "${lines[i]}" ] || type_text "${lines[i]}"
done
plain=$(printf '%s\n' "${lines[@]}")
[ "$(text_box)" = "$plain" ] || fail "typed text reads back as: $(text_box)"
# Tab leaves the text box for the encode button (a letter typed there goes nowhere) instead of
# typing a tab; Shift+Tab comes back.
press Tab
type_text x
press shift+Tab
[ "$(text_box)" = "$plain" ] || fail "Tab in the text box changed it to: $(text_box)"

# The first encode asks for the passphrase again, in capitals here too.
press alt+c
dialog=$(timeout 30 xdotool search --sync --name '^Ripeti la password$' | head -n 1) ||
  fail "no dialog asked for the passphrase again"
type_text "$capitals"
press Return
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

# The clear button empties the box as one edit that Ctrl+Z takes back.
xdotool mousemove --window "$window" 189 252 click 1
sleep 0.5
[ -z "$(text_box)" ] || fail "the clear button left: $(text_box)"
press ctrl+z
[ "$(text_box)" = "$expected" ] || fail "Ctrl+Z after clearing gave: $(text_box)"

# A character with no Windows-1252 byte: the encode refuses in an error box and the text stays
# as it was. (Its words and full stop are checked by velorna_win32_tests; the screenshot shows them.)
refused=$'ciao\nriga \u4e2d'
to_clipboard "$refused"
press ctrl+a ctrl+v
press alt+c
# The error box is titled like the window: the one other window of that name.
error_box() { windows_named Velorna | grep -vx "$window" || true; }
box=
for _ in $(seq 40); do
  box=$(error_box)
  [ -z "$box" ] || break
  sleep 0.5
done
[ -n "$box" ] || fail "no error box titled Velorna"
[ -z "$screenshot" ] || import -window root "${screenshot%.png}-error.png"
press Return
for _ in $(seq 40); do
  [ -n "$(error_box)" ] || break
  sleep 0.5
done
[ -z "$(error_box)" ] || fail "the error box stayed open"
[ -n "$(windows_named Velorna)" ] || fail "the window closed with the error box"
[ "$(text_box)" = "$(printf '%b' "$refused")" ] || fail "a refused encode changed the text: $(text_box)"

echo "window_test: the window's commands, undo and error box behave, and agree with the Linux tool"
