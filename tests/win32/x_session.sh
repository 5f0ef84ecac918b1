# shellcheck shell=bash disable=SC2034,SC2154  # wine_run is for the sourcing script, exe from it
# SPDX-License-Identifier: MIT
# Sourced by the tests that drive windows of Wine programs: a private X display with a window
# manager, Wine programs in a prefix of the window tests' own, everything ended when the sourcing
# script exits; and the waits those tests share, each for a condition with a limit, that name what
# they waited for when the limit passes.
# The script sets exe (the Windows program, beside which the prefix lives) and fail() first.

wine_run=$(dirname "${BASH_SOURCE[0]}")/wine-run.sh

# Runs COMMAND until it succeeds, for at most SECONDS; past that the test fails, naming WHAT it
# waited for, followed by the file wait_log names if it is set. (Not in a command substitution:
# fail would end only that subshell.)
# usage: [wait_log=FILE] wait_until SECONDS WHAT COMMAND [ARGUMENTS...]
wait_until() {
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < deadline)) || fail "waited $limit s for $what${wait_log:+: $(cat "$wait_log" 2>/dev/null)}"
    sleep 0.2
  done
}

# Whether process $1 still runs.
running() { kill -0 "$1" 2>/dev/null; }

# Wine's clipboard and desktop belong to the display of the prefix's first program, so the window
# tests get a prefix of their own, and every program in it ends with the test.
export VELORNA_WINEPREFIX
VELORNA_WINEPREFIX=$(dirname "$exe")/wine-window
wine_ended() { WINEPREFIX=$VELORNA_WINEPREFIX timeout "$1" wineserver --wait 2>/dev/null; }
# Waits until every program of the prefix has ended (and Wine with them).
wait_for_wine() { wine_ended 120 || fail "waited 120 s for the Wine programs to end"; }
# One that a killed test left behind ends before this one starts.
if ! wine_ended 60; then WINEPREFIX=$VELORNA_WINEPREFIX wineserver --kill 2>/dev/null || true; fi

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    if kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  done
  wine_ended 60 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb names the free number it took. Without -noreset it would reset
# whenever its last client leaves, refusing connections meanwhile: a look at the display just as
# the window manager connects would shut the manager out.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
pids+=("$xvfb")
wait_log=$work/xvfb.log wait_until 30 "Xvfb to take a display" test -s "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
display_answers() { xprop -root >/dev/null 2>&1; }
wait_log=$work/xvfb.log wait_until 30 "the display $DISPLAY to answer" display_answers

# The window manager, which gives windows the focus and activation a desktop would; windows
# mapped before it runs would be left without.
openbox >"$work/openbox.log" 2>&1 &
openbox=$!
pids+=("$openbox")
window_manager_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
window_manager_runs_or_ended() { window_manager_runs || ! running "$openbox"; }
wait_log=$work/openbox.log wait_until 30 "the window manager to start" window_manager_runs_or_ended
running "$openbox" || fail "the window manager ended: $(cat "$work/openbox.log"); Xvfb $(
  running "$xvfb" && echo runs || echo "has ended: $(cat "$work/xvfb.log")")"

# The ids of the windows titled exactly $1 that a person sees: mapped and framed by the window
# manager (Wine's short-lived helper windows are neither). Status 1 when there is none. A window
# that goes while it is looked at is left out, so this never fails on a window going.
shown_windows() {
  local id found=1
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] || continue
    xprop -id "$id" WM_STATE 2>/dev/null | grep -q 'window state: Normal' || continue
    echo "$id"
    found=0
  done
  return $found
}

# Waits at most SECONDS until a window titled NAME shows; when program PID (a child of this
# shell) is given, fails at once if it ends first, with its status and LOG. The window's id is
# looked up again wherever it is used: Wine may replace a window while the program starts.
# usage: wait_for_window NAME SECONDS LOG [PID]
window_or_end() { shown_windows "$1" >/dev/null || { [ -n "$2" ] && ! running "$2"; }; }
wait_for_window() {
  local name=$1 log=$3 pid=${4:-} status
  wait_log=$log wait_until "$2" "a window titled $name" window_or_end "$name" "$pid"
  if [ -n "$pid" ] && ! running "$pid"; then
    wait "$pid" && status=0 || status=$?
    fail "the program ended with status $status before its window titled $name showed: $(cat "$log")"
  fi
}

# The process of the window titled $1, into window_pid: Wine names it in the window's
# _NET_WM_PID, for a program that a launcher started.
has_window_pid() {
  local id
  id=$(shown_windows "$1" | head -n 1) && window_pid=$(xdotool getwindowpid "$id" 2>/dev/null) &&
    [ -n "$window_pid" ]
}

# Whether FINDER [ARGUMENTS...], which prints window ids, finds none.
no_window() { ! "$@" >/dev/null; }

# Activates the window that FINDER [ARGUMENTS...] prints first (shown_windows NAME, say), as a
# click on it would, and waits at most SECONDS until it has the keyboard focus, so that the keys
# pressed next reach it. The window is looked up on each try, and one that went meanwhile is
# tried again.
# usage: focus_window SECONDS WHAT FINDER [ARGUMENTS...]
has_focus() {
  local id
  id=$("$@" | head -n 1) && [ -n "$id" ] || return 1
  [ "$(xdotool getwindowfocus 2>/dev/null)" != "$id" ] || return 0
  xdotool windowactivate "$id" >/dev/null 2>&1 || true
  return 1
}
focus_window() {
  local limit=$1 what=$2
  shift 2
  wait_until "$limit" "$what to have the keyboard focus" has_focus "$@"
}

# Closes program PID as a person does, Alt+F4 on its window titled NAME, and waits at most SECONDS
# for it to end. The window is looked up again for each try; a try that met no window (one that
# went, or the next not shown yet) or that the program did not answer within 5 seconds is made
# again while the program runs. (The caller whose child it is reads its status with wait.)
# usage: close_program NAME PID SECONDS
closed_or_pressed() {
  running "$2" || return 0
  if ((SECONDS - alt_f4_pressed >= 5)) && has_focus shown_windows "$1" &&
    xdotool key --clearmodifiers alt+F4 2>/dev/null; then
    alt_f4_pressed=$SECONDS
  fi
  return 1
}
close_program() {
  alt_f4_pressed=-5
  wait_until "$3" "the program with a window titled $1 to end after Alt+F4" \
    closed_or_pressed "$1" "$2"
}
