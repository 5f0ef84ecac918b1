#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drives velorna.exe under Wine on a private X server through its real controls: a passphrase
# typed in capitals, lines typed into the text box, Alt+C and the passphrase typed again in its
# dialog, the text read back through the clipboard and compared with the Linux command-line tool's
# cipher text and the published lines; then Alt+D back to the plain text, Ctrl+Z to the cipher
# text again, the clear button and its undo, and a line that cannot be encoded, which must leave
# the text as it was and show the error box, titled like the window.
#
# usage: window_test.sh VELORNA_EXE LINUX_VELORNA_CLI CLIPBOARD_TOOL_EXE [SCREENSHOT_PNG]
set -euo pipefail

[ -x "$2" ] || { echo "window_test: no Linux velorna-cli at $2 (make test-windows builds it)" >&2; exit 1; }
exe=$(realpath "$1")
cli=$(realpath "$2")
clipboard=$(realpath "$3")
screenshot=${4:-}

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
program=$!
pids+=("$program")
wait_for_window Velorna 120 "$work/wine.log" "$program"

# The window and its error box share a title; the box is the one the window owns.
owned() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; }
main_window() {
  local id
  for id in $(shown_windows Velorna); do owned "$id" || echo "$id"; done | grep .
}
error_box() {
  local id
  for id in $(shown_windows Velorna); do ! owned "$id" || echo "$id"; done | grep .
}
focus_window 30 "the window" main_window

# Keys go to whatever has the focus, as a user's would, and Wine takes them in order: a key that
# opens or closes a window is followed by a wait for the window that should have the focus next.
press() { xdotool key --clearmodifiers --delay 80 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 40 -- "$1"; }

# The clipboard as the program sees it, through Wine's own calls: one set from X reaches it only
# once Wine's clipboard manager has taken it in, after keys pressed meanwhile.
to_clipboard() {
  printf '%s' "$1" >"$work/clipboard.txt"
  "$wine_run" "$clipboard" put "$work/clipboard.txt" || fail "could not put text on the clipboard"
}

# The text box's whole text as it is copied out (line breaks as LF), into box_text: a marker on the
# clipboard, Ctrl+A and Ctrl+C, then what replaced the marker. An empty box copies nothing, so the
# callers that expect one type a character into it first.
read_text_box() {
  to_clipboard "<not copied>"
  press ctrl+a ctrl+c
  "$wine_run" "$clipboard" get "$work/clipboard.txt" "$work/copied.txt" ||
    fail "the text box's text did not reach the clipboard after Ctrl+A, Ctrl+C"
  box_text=$(cat "$work/copied.txt")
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
read_text_box
[ "$box_text" = "$plain" ] || fail "typed text reads back as: $box_text"
# Tab leaves the text box for the encode button (a letter typed there goes nowhere) instead of
# typing a tab; Shift+Tab comes back.
press Tab
type_text x
press shift+Tab
read_text_box
[ "$box_text" = "$plain" ] || fail "Tab in the text box changed it to: $box_text"

# The first encode asks for the passphrase again, in capitals here too.
press alt+c
focus_window 30 "a dialog titled Ripeti la password" shown_windows 'Ripeti la password'
type_text "$capitals"
press Return
wait_until 30 "the dialog to close" no_window shown_windows 'Ripeti la password'
focus_window 30 "the window, after the dialog," main_window
expected=$(printf '%s\n' "${lines[@]}" | P=$passphrase "$cli" encode --passphrase-env P)
[ "$expected" = "$(printf '%s\n' "${published[@]}")" ] || fail "the Linux tool disagrees with the published lines"
read_text_box
[ "$box_text" = "$expected" ] || fail "Alt+C gave:"$'\n'"$box_text"$'\n'"expected:"$'\n'"$expected"
[ -z "$screenshot" ] || import -window root "$screenshot"

press alt+d
read_text_box
[ "$box_text" = "$plain" ] || fail "Alt+D gave:"$'\n'"$box_text"

press ctrl+z
read_text_box
[ "$box_text" = "$expected" ] || fail "Ctrl+Z after Alt+D gave:"$'\n'"$box_text"

# The clear button empties the box as one edit that Ctrl+Z takes back. It leaves the focus in the
# box, where a letter typed must then be all the box holds.
window=$(main_window) || fail "the window went"
xdotool mousemove --window "$window" 189 252 click 1
type_text q
read_text_box
[ "$box_text" = q ] || fail "the clear button left (before the q typed after it): $box_text"
press ctrl+z ctrl+z
read_text_box
[ "$box_text" = "$expected" ] || fail "Ctrl+Z after clearing and typing gave: $box_text"

# A character with no Windows-1252 byte: the encode refuses in an error box and the text stays
# as it was. (Its words and full stop are checked by velorna_win32_tests; the screenshot shows them.)
refused=$'ciao\nriga \u4e2d'
to_clipboard "$refused"
press ctrl+a ctrl+v
press alt+c
focus_window 30 "an error box titled Velorna" error_box
[ -z "$screenshot" ] || import -window root "${screenshot%.png}-error.png"
press Return
wait_until 30 "the error box to close" no_window error_box
focus_window 30 "the window, after the error box," main_window
read_text_box
[ "$box_text" = "$(printf '%b' "$refused")" ] || fail "a refused encode changed the text: $box_text"

# Alt+F4 closes the window, and the program ends well.
close_program Velorna "$program" 60
wait "$program" && status=0 || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status once its window closed"
echo "window_test: the window's commands, undo and error box behave, and agree with the Linux tool"
